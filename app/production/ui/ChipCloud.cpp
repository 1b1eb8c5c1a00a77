/*
 * Draws a list of texts as rounded chips in wrapping rows, with no child widgets. The height and
 * size queries and the painting go through arrange(), so the size a layout is given and the boxes
 * drawn come from the same calculation. arrange() keeps two caches, the text widths and the last
 * set of boxes, which setChips() and a changed font discard.
 */
#include "production/ui/ChipCloud.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tinctoria {

namespace {

constexpr double chipPadding = 12;
constexpr double chipHeight = 30;
constexpr double chipGap = 8;

} // namespace

ChipCloud::ChipCloud(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipCloud::setChips(const QStringList& texts)
{
    m_texts = texts;
    m_widths.clear();
    // An empty list matches the emptied widths in size, so arrange() would not measure again; this
    // reset is what drops the old boxes then.
    m_arrangedWidth = -1;
    setAccessibleName(texts.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QList<QRectF> ChipCloud::arrange(int width) const
{
    if (m_widths.size() != m_texts.size() || m_measuredFont != font()) {
        const QFontMetricsF metrics(font());
        m_widths.clear();
        for (const QString& text : m_texts)
            m_widths.append(metrics.horizontalAdvance(text));
        m_measuredFont = font();
        m_arrangedWidth = -1;
    }
    if (width == m_arrangedWidth)
        return m_arranged;
    QList<QRectF> boxes;
    double x = 0;
    double y = 0;
    for (const double textWidth : std::as_const(m_widths)) {
        // A text 40 wide makes a chip of 64. A chip wider than the widget is cut to its width, and
        // paintEvent() elides the text.
        const double chip = std::min<double>(textWidth + 2 * chipPadding, std::max(width, 1));
        // The first chip of a row never wraps. At width 200, chips of 64 start at 0 and 72; a
        // third at 144 would end at 208, so it moves to y = 38.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += chipHeight + chipGap;
        }
        boxes.append(QRectF(x, y, chip, chipHeight));
        x += chip + chipGap;
    }
    m_arrangedWidth = width;
    m_arranged = boxes;
    return boxes;
}

int ChipCloud::heightForWidth(int width) const
{
    const QList<QRectF> boxes = arrange(width);
    return boxes.isEmpty() ? 0 : int(std::ceil(boxes.last().bottom()));
}

QSize ChipCloud::sizeHint() const
{
    // At this width the chips stay in one row, so the last right edge is the full length.
    const QList<QRectF> boxes = arrange(std::numeric_limits<int>::max() / 2);
    return boxes.isEmpty() ? QSize(0, 0) : QSize(int(std::ceil(boxes.last().right())), int(chipHeight));
}

QSize ChipCloud::minimumSizeHint() const { return QSize(0, m_texts.isEmpty() ? 0 : int(chipHeight)); }

void ChipCloud::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> boxes = arrange(width());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // Half a pixel inwards keeps the one-pixel outline inside the box.
        const QRectF box = boxes[i].adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(0xFF, 0xBD, 0x00), 1));
        painter.setBrush(QColor(0xFF, 0xF4, 0xD6));
        painter.drawRoundedRect(box, chipHeight / 2, chipHeight / 2);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            box.adjusted(chipPadding, 0, -chipPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(m_texts[i], Qt::ElideRight, int(box.width() - 2 * chipPadding)));
    }
}

} // namespace tinctoria
