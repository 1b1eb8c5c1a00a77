#pragma once
// What every area of the production centre works with: the stores, the page's state, the device's services, the
// page itself (for dialogs and messages) and the page's action runner.

#include "production/ui/centre/CentreServices.h"

#include <QCoroTask>

#include <functional>

class QScrollArea;
class QWidget;

namespace tinctoria {

class AppStore;
class ProductionCenterState;

using CentreAction = std::function<QCoro::Task<void>()>;

struct CentreContext {
    AppStore& store;
    ProductionCenterState& state;
    ProductionCentreServices services;
    // The page the dialogs open over and the messages show on.
    QWidget* page = nullptr;
    // The page's one scroll area, where long lists grow as the user scrolls.
    QScrollArea* scroll = nullptr;
    // Runs the action through the page's runner: one at a time, a failure shown for 4 seconds.
    std::function<void(CentreAction)> run;
};

} // namespace tinctoria
