/*
 * Draws an air temperature curve on a scale of 0 to 200. The widget holds the data and the step,
 * and its draw builds a ShiftTemperaturePainter from them that paints on the painter and size it
 * is given. The drawing order is the stacking order: grid, tint, fill, curve, hour labels.
 */
#include "production/ui/monitor/ShiftTemperatureChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tinctoria {

namespace {

const QColor shiftChartTeal(0x08, 0x7F, 0xA5);
const QColor shiftChartGrid(0xE3, 0xEA, 0xF0);
const QColor shiftChartSlate(0x64, 0x74, 0x8B);
const QColor shiftChartTextGrey(0x6B, 0x76, 0x80);

} // namespace

void ShiftTemperaturePainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double left = 34;
    const double right = size.width() - 12;
    const double top = 12;
    const double bottom = size.height() - 28;
    const auto xAt = [&](double step) { return left + step * (right - left) / lineDemoLastStep; };
    // Pixel rows grow downwards, so the value is taken off the bottom. At a height of 190 the plot
    // runs from 12 to 162, and 100 lands at 162 - 150 * 100 / 200 = 87.
    const auto yAt = [&](double celsius) { return bottom - (bottom - top) * celsius / 200.0; };

    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    for (int celsius = 0; celsius <= 200; celsius += 50) {
        painter.setPen(QPen(shiftChartGrid, 1));
        painter.drawLine(QPointF(left, yAt(celsius)), QPointF(right, yAt(celsius)));
        painter.setPen(shiftChartTextGrey);
        painter.drawText(QPointF(0, yAt(celsius) - 3), QString::number(celsius));
    }
    if (m_data.scenario() == LineDemoScenario::offline) {
        QColor band = shiftChartSlate;
        band.setAlphaF(0.08);
        painter.fillRect(QRectF(QPointF(xAt(13), top), QPointF(xAt(16), bottom)), band);
    }
    // The curve stops at the chosen step or at the last step with readings, whichever comes first.
    const int last = std::min(m_step, m_data.readingLimit());
    QPainterPath curve;
    for (int step = 0; step <= last; ++step) {
        const QPointF point(xAt(step), yAt(m_data.airTemperatureAt(step).value_or(0)));
        if (step == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    // The area is closed on a copy, so the thick pen strokes the curve alone and not the sides and
    // bottom of the filled shape.
    QPainterPath area = curve;
    area.lineTo(xAt(last), bottom);
    area.lineTo(xAt(0), bottom);
    area.closeSubpath();
    QColor fill = shiftChartTeal;
    fill.setAlphaF(0.09);
    painter.fillPath(area, fill);
    painter.setPen(QPen(shiftChartTeal, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);

    painter.setPen(shiftChartTextGrey);
    const double baseline = size.height() - 18 + QFontMetricsF(font).ascent() / 2;
    painter.drawText(QPointF(left, baseline), QStringLiteral("06:00"));
    painter.drawText(QPointF((left + right) / 2 - 14, baseline), QStringLiteral("10:00"));
    painter.drawText(QPointF(right - 30, baseline), QStringLiteral("14:00"));
}

ShiftTemperatureChart::ShiftTemperatureChart(LineDemoData data, int step, QWidget* parent)
    : CachedChart(parent)
    , m_data(data)
    , m_step(step)
{
    setFixedHeight(chartHeight);
    setMinimumWidth(160);
}

void ShiftTemperatureChart::setInputs(LineDemoData data, int step)
{
    // Data of the same scenario counts as equal, so only a new scenario or step leads to
    // invalidate.
    if (data.scenario() == m_data.scenario() && step == m_step)
        return;
    m_data = data;
    m_step = step;
    invalidate();
}

void ShiftTemperatureChart::draw(QPainter& painter, const QSize& size)
{
    ShiftTemperaturePainter(m_data, m_step).paint(painter, size);
}

} // namespace tinctoria
