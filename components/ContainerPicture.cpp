#include "components/ContainerPicture.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The name as the picture draws it, in the file's band.
constexpr char NameInPicture[] = ">MP4</text>";
// The band holds four letters at the picture's own type size.
constexpr int BandLetters = 4;
constexpr double TypeSize = 19;

} // namespace

QPixmap ContainerPicture(const QString& containerName, QSize size)
{
    QFile file(QStringLiteral(":/images/picture.svg"));
    file.open(QIODevice::ReadOnly);
    QByteArray picture = file.readAll();
    const QString name = containerName.isEmpty() ? QStringLiteral("MP4") : containerName;
    const double typeSize = TypeSize * std::min<double>(1.0, double(BandLetters) / name.size());
    picture.replace(NameInPicture, ">" + name.toHtmlEscaped().toUtf8() + "</text>");
    picture.replace("font-size=\"19\" font-weight=\"bold\"",
                    "font-size=\"" + QByteArray::number(typeSize, 'f', 1) + "\" font-weight=\"bold\"");

    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(picture).render(&painter);
    return pixmap;
}
