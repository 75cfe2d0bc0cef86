/*
 * A widget with a native window of its own that fills each repainted area with Background. Once
 * ShowFailure has stored a non-empty message, the message is drawn centred and word-wrapped inside
 * a 12-pixel margin. Storing the same text again causes no repaint.
 */
#include "player/MplayerPanel.h"

#include <QPainter>
#include <QPaintEvent>

namespace {
constexpr int FailureMargin = 12;
const QColor FailureText(220, 220, 220);
} // namespace

TMplayerPanel::TMplayerPanel(const char* name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    // The native window gives the panel a window id of its own.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMplayerPanel::ShowFailure(const QString& failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    update();
}

void TMplayerPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Background);
    if (m_failure.isEmpty())
        return;
    painter.setPen(FailureText);
    painter.drawText(rect().adjusted(FailureMargin, FailureMargin, -FailureMargin, -FailureMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_failure);
}
