/*
 * Draws one data series of the sample shift with axes, labels and a line at the chosen step.
 * LineDemoChart holds the inputs and decides when they have changed; CachedChart then calls its
 * draw(), which hands them to a short-lived LineDemoChartPainter. The painter works from the given
 * size alone, so the same code can paint on any QPainter canvas.
 */
#include "production/ui/monitor/LineDemoChart.h"

#include "shell/BrandColors.h"

#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

constexpr double demoChartLeft = 45;
constexpr double demoChartTop = 24;
const QColor demoChartTextGrey(0x6B, 0x76, 0x80);
const QColor demoChartGrid(0xE3, 0xE7, 0xEA);

} // namespace

void LineDemoChartPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double right = size.width() - 10;
    const double bottom = size.height() - 34;
    const double plotWidth = right - demoChartLeft;
    const double maximum = lineDemoChartMaximum(m_data, m_series);
    // Map a step and a value to canvas coordinates. At a height of 230 the plot runs from 24 down
    // to 196, so half the maximum lies at 196 - 172 / 2 = 110. The maximum is a divisor and must
    // not be zero.
    const auto xAt = [&](double step) { return demoChartLeft + step * plotWidth / lineDemoLastStep; };
    const auto yAt = [&](double value) { return bottom - (bottom - demoChartTop) * value / maximum; };

    QFont font = painter.font();
    // The size is fixed here, before the metrics are taken from the font; of the painter's own
    // font the family and style remain.
    font.setPointSizeF(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    painter.setPen(demoChartTextGrey);
    painter.drawText(QPointF(demoChartLeft, metrics.ascent() + 2), lineDemoChartUnit(m_series));

    // Five grid lines at exact quarters, with labels rounded to whole numbers: for a maximum of
    // 30, the second line lies at 7.5 and is labelled 8.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const double value = maximum * quarter / 4.0;
        const double y = yAt(value);
        painter.setPen(QPen(demoChartGrid, 1));
        painter.drawLine(QPointF(demoChartLeft, y), QPointF(right, y));
        painter.setPen(demoChartTextGrey);
        const QString label = QString::number(qRound(value));
        // Subtracting the text width makes the labels end at x = 38, left of the plot that begins
        // at 45.
        painter.drawText(QPointF(38 - metrics.horizontalAdvance(label), y - 3), label);
    }

    // A step is half an hour, so the labels stand two hours apart, or four hours apart on a chart
    // narrower than 400.
    const QList<int> ticks = size.width() >= 400 ? QList<int>{0, 4, 8, 12, 16} : QList<int>{0, 8, 16};
    const double labelBaseline = bottom + 9 + metrics.ascent();
    for (const int tick : ticks) {
        const QString label = formatShiftTime(tick);
        // Inner labels are moved left by a fixed 13 to sit about the middle of their tick. The
        // first starts at its tick and the last ends at it, so that neither leaves the plot.
        double x = xAt(tick) - 13;
        if (tick == ticks.first())
            x = xAt(tick);
        else if (tick == ticks.last())
            x = xAt(tick) - metrics.horizontalAdvance(label);
        painter.drawText(QPointF(x, labelBaseline), label);
    }
    painter.drawText(QPointF(demoChartLeft, labelBaseline + metrics.height()), QStringLiteral("Czas zmiany"));
    if (m_data.scenario() == LineDemoScenario::offline) {
        const QString note = QStringLiteral("Brak danych po 12:30");
        painter.drawText(QPointF(size.width() - 10 - metrics.horizontalAdvance(note), metrics.ascent() + 2), note);
    }

    painter.save();
    // Clipping keeps thick strokes and bars inside the plot; restore() at the end lifts it again.
    painter.setClipRect(QRectF(demoChartLeft, demoChartTop, plotWidth, bottom - demoChartTop));
    const int limit = m_data.readingLimit();
    if (m_data.scenario() == LineDemoScenario::offline) {
        QColor shade(0xDB, 0xE0, 0xE4);
        shade.setAlphaF(0.35);
        // Step 13 is 13 half hours after 06:00, that is 12:30, the time named in the note above;
        // both must change together.
        painter.fillRect(QRectF(QPointF(xAt(13), demoChartTop), QPointF(right, bottom)), shade);
    }
    if (m_series == LineDemoSeries::pieces) {
        const double segmentWidth = plotWidth / lineDemoSegments;
        // Segments lie between steps, so the limit is exclusive here and inclusive for the line
        // below: a limit of 13 gives bars 0 to 12 but points 0 to 13.
        for (int segment = 0; segment < limit && segment < lineDemoSegments; ++segment) {
            const double pieces = m_data.piecesInSegment(segment).value_or(0);
            QColor bar = colors::cyan;
            // Segments from the chosen step on are faded: at step 4, bars 0 to 3 are solid and bar
            // 4 and later ones are pale.
            if (segment >= m_step)
                bar.setAlphaF(0.25);
            // Each bar takes the middle 70 percent of its segment, leaving 15 percent free on
            // either side.
            const double x = xAt(segment) + 0.15 * segmentWidth;
            const QRectF rect(QPointF(x, yAt(pieces)), QPointF(x + 0.7 * segmentWidth, bottom));
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            painter.drawRoundedRect(rect, 2, 2);
        }
    } else {
        QPainterPath line;
        for (int step = 0; step <= limit; ++step) {
            const double value = m_series == LineDemoSeries::temperature ? m_data.airTemperatureAt(step).value_or(0)
                                                                         : m_data.energyUntil(step);
            const QPointF point(xAt(step), yAt(value));
            if (step == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_series == LineDemoSeries::temperature ? colors::orange : colors::violet, 2.5,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
    }
    QColor marker = colors::primary;
    marker.setAlphaF(0.45);
    painter.setPen(QPen(marker, 1));
    // Drawn after the data, so the marker stays visible across bars and line.
    painter.drawLine(QPointF(xAt(m_step), demoChartTop), QPointF(xAt(m_step), bottom));
    painter.restore();
}

LineDemoChart::LineDemoChart(LineDemoData data, int step, LineDemoSeries series, QWidget* parent)
    : CachedChart(parent)
    , m_data(data)
    , m_step(step)
    , m_series(series)
{
    setFixedHeight(chartHeight);
    setMinimumWidth(200);
    setAccessibleDescription(lineDemoChartDescription(series));
}

void LineDemoChart::setInputs(LineDemoData data, int step)
{
    // Data objects count as equal when their scenario is equal. A further input of LineDemoData
    // would have to be compared here too, or the chart would keep its old picture.
    if (data.scenario() == m_data.scenario() && step == m_step)
        return;
    m_data = data;
    m_step = step;
    invalidate();
}

void LineDemoChart::draw(QPainter& painter, const QSize& size)
{
    LineDemoChartPainter(m_data, m_step, m_series).paint(painter, size);
}

} // namespace tinctoria
