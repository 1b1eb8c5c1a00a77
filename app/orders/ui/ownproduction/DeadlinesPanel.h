#pragma once

#include "base/Clock.h"
#include "base/Instant.h"

#include <QCoroTask>
#include <QDialog>

namespace tinctoria {

class AppStore;

// "Terminy i odbiory": the orders that are late or painted and waiting to be collected, as they were when the
// panel opened.
class DeadlinesPanel : public QDialog {
    Q_OBJECT
public:
    DeadlinesPanel(const AppStore& store, QWidget* parent = nullptr, const Instant& now = Clock::nowUtc());
};

// Shows the panel over `context` and completes when it has closed.
QCoro::Task<void> showDeadlinesPanel(QWidget* context, const AppStore& store);

} // namespace tinctoria
