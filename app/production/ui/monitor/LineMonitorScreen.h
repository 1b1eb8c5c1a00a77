#pragma once
// The production centre's dashboard "Pulpit i integracje": monitoring of a coating line shown on sample data, in
// three modes (line preview, shift run, integration options), and the way on to the workshop's own lines and plan.

#include "production/monitor/LineMonitorState.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class LineMonitorScreen : public QWidget {
    Q_OBJECT
public:
    explicit LineMonitorScreen(QWidget* parent = nullptr);

    const LineMonitorState& state() const noexcept { return m_state; }
    void selectMode(int mode);
    void selectScenario(LineDemoScenario scenario);
    void selectStation(int station);
    void selectConnection(int connection);
    // Back to how a new view starts: the line preview of production, the booth chosen, the first path.
    void reset();

signals:
    // "Moje linie i stanowiska" and "Mój plan pracy".
    void openLines();
    void openPlan();

private:
    void render();
    QWidget* linePreview();
    QWidget* shiftRun();
    QWidget* integrationOptions();

    LineMonitorState m_state;
    QList<QPushButton*> m_modeChips;
    QWidget* m_scenarioBox;
    QList<QPushButton*> m_scenarioChips;
    QVBoxLayout* m_contentLayout;
    QWidget* m_content = nullptr;
};

} // namespace tinctoria
