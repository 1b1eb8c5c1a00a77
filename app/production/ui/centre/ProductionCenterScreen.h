#pragma once
// The page "Centrum produkcji": its header with the synchronisation state, the area selector and the area shown.
// A member without read access sees only an explanation.

#include "production/centre/ProductionCenterState.h"
#include "production/ui/centre/CentreContext.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class LineMonitorScreen;
class PageLayout;
class ProductionAreaSelector;

class ProductionCenterScreen : public QWidget {
    Q_OBJECT
public:
    ProductionCenterScreen(AppStore& store, ProductionCentreServices services, QWidget* parent = nullptr);

    ProductionCenterState& state() noexcept { return m_state; }
    ProductionAreaSelector* areaSelector() const { return m_selector; }
    // The content of the area shown.
    QWidget* areaWidget() const { return m_area; }
    CentreContext context();

    // The page's runner: the action unless one runs, a failure shown for 4 seconds while the page is shown.
    QCoro::Task<void> runAction(CentreAction action);

private:
    void render();
    void showArea();
    QWidget* makeArea(int area);
    void renderSpinner();

    AppStore& m_store;
    ProductionCentreServices m_services;
    ProductionCenterState m_state;
    QWidget* m_noAccess;
    PageLayout* m_page;
    QLabel* m_pending;
    QPushButton* m_refresh;
    QPushButton* m_export;
    QLabel* m_syncNote;
    ProductionAreaSelector* m_selector;
    QVBoxLayout* m_areaLayout;
    QPointer<QWidget> m_area;
    // The dashboard's view, made once per page and started afresh whenever the dashboard is shown again.
    LineMonitorScreen* m_monitor = nullptr;
    int m_areaShown = -2;
    QProgressBar* m_busy;
    QTimer m_spinner;
    int m_spinnerAngle = 0;
};

} // namespace tinctoria
