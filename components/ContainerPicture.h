#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The window's picture of a film strip turning into a file, with the name
// of the container chosen on the file ("MP4", "MKV"), drawn at this size.
QPixmap ContainerPicture(const QString& containerName, QSize size);
