#include "shell/ui/AppStyle.h"

#include "shell/ui/AppResources.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace tinctoria {

namespace {

constexpr int boxInside = 18;
constexpr qreal borderWidth = 2;
constexpr qreal cornerRadius = 3;

const QColor borderColour(0x51, 0x5B, 0x64);
const QColor checkedColour(0x17, 0x1E, 0x26);
const QColor disabledColour(0xC9, 0xCF, 0xD5);

// The box as a style sheet draws a bordered box with round corners, all antialiased: the background through the
// middle of the border, then each side's straight part and the two eighths of a circle at its ends, stroked with
// the border's width, bottom, right, left and top in that order. Drawn any other way the corners' soft pixels come
// out different.
void drawBox(QPainter& painter, const QRectF& box, const QColor& border, const QColor& background)
{
    const qreal half = borderWidth / 2;
    const qreal left = box.left();
    const qreal top = box.top();
    const qreal right = box.left() + box.width();
    const qreal bottom = box.top() + box.height();
    const qreal arcSide = 2 * cornerRadius - borderWidth;
    const QRectF topLeftArc(left + half, top + half, arcSide, arcSide);
    const QRectF topRightArc(right - 2 * cornerRadius + half, top + half, arcSide, arcSide);
    const QRectF bottomLeftArc(left + half, bottom - 2 * cornerRadius + half, arcSide, arcSide);
    const QRectF bottomRightArc(right - 2 * cornerRadius + half, bottom - 2 * cornerRadius + half, arcSide, arcSide);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath middle;
    middle.addRoundedRect(box.adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);
    painter.fillPath(middle, background);

    const QPen arcPen(border, borderWidth, Qt::SolidLine, Qt::SquareCap);
    // One side: its straight part, then the eighths of the two corners at its ends (start and span in degrees).
    const auto side = [&](const QRectF& straight, const QRectF& firstArc, int firstStart, int firstSpan,
                          const QRectF& secondArc, int secondStart, int secondSpan) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(border);
        painter.drawRect(straight);
        painter.setPen(arcPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(firstArc, firstStart * 16, firstSpan * 16);
        painter.drawArc(secondArc, secondStart * 16, secondSpan * 16);
    };
    const qreal straightWidth = right - left - 2 * cornerRadius;
    const qreal straightHeight = bottom - top - 2 * cornerRadius;
    side(QRectF(left + cornerRadius, bottom - borderWidth, straightWidth, borderWidth), bottomLeftArc, -90, -45,
         bottomRightArc, -90, 45);
    side(QRectF(right - borderWidth, top + cornerRadius, borderWidth, straightHeight), topRightArc, 45, -45,
         bottomRightArc, 315, 45);
    side(QRectF(left, top + cornerRadius, borderWidth, straightHeight), topLeftArc, 135, 45, bottomLeftArc, 180, 45);
    side(QRectF(left + cornerRadius, top, straightWidth, borderWidth), topLeftArc, 135, -45, topRightArc, 45, 45);
    painter.restore();
}

} // namespace

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return boxInside + 2 * int(borderWidth);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool checked = option->state & State_On;
    const bool enabled = option->state & State_Enabled;
    const QColor border = !enabled ? disabledColour : (checked ? checkedColour : borderColour);
    const QColor background = !checked ? QColor(Qt::white) : (enabled ? checkedColour : disabledColour);
    drawBox(*painter, QRectF(option->rect), border, background);
    if (checked) {
        initAppResources();
        const int inset = int(borderWidth);
        QIcon(QStringLiteral(":/icons/check-white.svg"))
            .paint(painter, option->rect.adjusted(inset, inset, -inset, -inset), Qt::AlignCenter);
    }
}

} // namespace tinctoria
