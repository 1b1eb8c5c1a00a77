/*
 * Paints the shares of the statuses in a scenario as one coloured bar and describes them in the
 * accessible name. setScenario() updates both, and the cached picture is dropped when the scenario
 * differs.
 */
#include "production/ui/monitor/LineDemoComposition.h"

#include "production/monitor/LineDemoState.h"

#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

LineDemoComposition::LineDemoComposition(LineDemoScenario scenario, QWidget* parent)
    : CachedChart(parent)
    , m_scenario(scenario)
{
    setObjectName(QStringLiteral("demo-composition"));
    setFixedHeight(40);
    // The member already equals the argument at this point, so this call sets the accessible name
    // and returns early.
    setScenario(scenario);
    invalidate();
}

void LineDemoComposition::setScenario(LineDemoScenario scenario)
{
    LineDemoState state;
    state.scenario = scenario;
    setAccessibleName(state.compositionDescription());
    if (scenario == m_scenario)
        return;
    m_scenario = scenario;
    invalidate();
}

void LineDemoComposition::draw(QPainter& painter, const QSize& size)
{
    const QRectF bar(0, 0, size.width(), size.height());
    QPainterPath rounded;
    rounded.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    // The segments are plain rectangles; this clip alone gives the bar its round ends.
    painter.setClipPath(rounded);
    double x = 0;
    for (const LineDemoStatusMinutes& entry : LineDemoData(m_scenario).statusMinutes()) {
        // The share is taken of the whole shift, at 30 minutes a segment: were that 480 minutes, a
        // status with 120 would fill a quarter of the bar.
        const double width = bar.width() * entry.minutes / (lineDemoSegments * 30.0);
        // The extra half pixel overlaps the next segment and hides the seam between them. x
        // advances by the true width, so the overlap does not add up.
        painter.fillRect(QRectF(x, 0, width + 0.5, bar.height()), lineDemoStatusColor(entry.status));
        x += width;
    }
}

} // namespace tinctoria
