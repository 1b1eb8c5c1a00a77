#pragma once
// The page "Przykładowa linia": what monitoring a coating line could look like, on sample data only. A situation,
// an hour of the sample shift and a way of connecting the line are chosen; nothing is read, saved or sent.

#include "production/monitor/LineDemoState.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace tinctoria {

class FlowRow;
class LineDemoChart;
class LineDemoComposition;

class LineDemoScreen : public QWidget {
    Q_OBJECT
public:
    explicit LineDemoScreen(QWidget* parent = nullptr);

    const LineDemoState& state() const noexcept { return m_state; }
    void chooseScenario(LineDemoScenario scenario);
    void chooseConnection(LineDemoConnection connection);
    void setStep(int step);

private:
    QWidget* buildPanel();
    QWidget* buildConnection();
    void render();
    void renderConnection();

    LineDemoState m_state;
    QList<QPushButton*> m_scenarioChips;
    QList<QPushButton*> m_connectionChips;
    QLabel* m_badge;
    QList<QLabel*> m_tileValues;
    QLabel* m_footer;
    QLabel* m_hour;
    QSlider* m_slider;
    QLabel* m_sliderLabel;
    QList<LineDemoChart*> m_charts;
    LineDemoComposition* m_composition;
    QWidget* m_legend;
    QLabel* m_total;
    FlowRow* m_boxes;
    QLabel* m_connectionNote;
};

// Lays the page over the window of `page` with the title "Przykładowa linia" and a way back; completes when it
// has been left.
QCoro::Task<void> openLineDemo(QWidget* page);

} // namespace tinctoria
