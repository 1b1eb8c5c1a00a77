/*
 * Keeps a chart's drawing in a pixmap and copies it to the window on each paint, calling the
 * subclass's draw() just when the pixmap is stale.
 */
#include "production/ui/monitor/CachedChart.h"

#include <QEvent>
#include <QPainter>

namespace tinctoria {

CachedChart::CachedChart(QWidget* parent)
    : QWidget(parent)
{
}

void CachedChart::invalidate()
{
    // update() merely schedules a paint, so several invalidations in a row lead to one drawing.
    m_valid = false;
    update();
}

void CachedChart::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The picture is sized in device pixels: 300 by 230 at a ratio of 1.5 gives 450 by 345. Moving
    // to a screen with another ratio therefore changes the size and causes a new drawing.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_valid || m_picture.size() != pixels) {
        m_picture = QPixmap(pixels);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font());
        draw(painter, size());
        m_valid = true;
        ++m_draws;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CachedChart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}

} // namespace tinctoria
