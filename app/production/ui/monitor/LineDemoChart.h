#pragma once
// One chart of the page "Przykładowa linia": oven air temperature, pieces per half hour or energy since 06:00 over
// the sample shift, with the chosen hour marked.

#include "production/monitor/LineDemoState.h"
#include "production/ui/monitor/CachedChart.h"

namespace tinctoria {

// Paints the chart on a canvas of the given size with the painter's font.
class LineDemoChartPainter {
public:
    LineDemoChartPainter(LineDemoData data, int step, LineDemoSeries series)
        : m_data(data)
        , m_step(step)
        , m_series(series)
    {
    }
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    LineDemoData m_data;
    int m_step;
    LineDemoSeries m_series;
};

class LineDemoChart : public CachedChart {
    Q_OBJECT
public:
    static constexpr int chartHeight = 230;

    LineDemoChart(LineDemoData data, int step, LineDemoSeries series, QWidget* parent = nullptr);
    // Redraws only when the situation or the hour changed.
    void setInputs(LineDemoData data, int step);

protected:
    void draw(QPainter& painter, const QSize& size) override;

private:
    LineDemoData m_data;
    int m_step;
    LineDemoSeries m_series;
};

} // namespace tinctoria
