#pragma once
// The make-up of the whole sample shift: one bar 40 px high with rounded ends, divided among the statuses in
// proportion to their minutes.

#include "production/monitor/LineDemoData.h"
#include "production/ui/monitor/CachedChart.h"

namespace tinctoria {

class LineDemoComposition : public CachedChart {
    Q_OBJECT
public:
    explicit LineDemoComposition(LineDemoScenario scenario, QWidget* parent = nullptr);
    void setScenario(LineDemoScenario scenario);

protected:
    void draw(QPainter& painter, const QSize& size) override;

private:
    LineDemoScenario m_scenario;
};

} // namespace tinctoria
