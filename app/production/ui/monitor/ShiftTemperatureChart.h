#pragma once
// The compact oven temperature chart of the line monitor: the curve up to the chosen hour over grid lines at every
// 50 °C, the hours without readings tinted.

#include "production/monitor/LineDemoData.h"
#include "production/ui/monitor/CachedChart.h"

namespace tinctoria {

class ShiftTemperaturePainter {
public:
    ShiftTemperaturePainter(LineDemoData data, int step)
        : m_data(data)
        , m_step(step)
    {
    }
    // With the painter's font.
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    LineDemoData m_data;
    int m_step;
};

class ShiftTemperatureChart : public CachedChart {
    Q_OBJECT
public:
    static constexpr int chartHeight = 190;

    ShiftTemperatureChart(LineDemoData data, int step, QWidget* parent = nullptr);
    void setInputs(LineDemoData data, int step);

protected:
    void draw(QPainter& painter, const QSize& size) override;

private:
    LineDemoData m_data;
    int m_step;
};

} // namespace tinctoria
