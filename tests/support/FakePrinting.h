#pragma once
// Records every job handed to the system print dialog; a job may wait for the test's gate to time out, and then
// reports that the user cancelled.

#include "engine/Printing.h"

#include <QCoroSignal>
#include <QList>
#include <QTimer>

namespace tinctoria::test {

class FakePrinting : public engine::Printing {
public:
    QStringList printerNames() override { return {}; }
    QCoro::Task<bool> printWithDialog(engine::PrintJob job) override
    {
        jobs.append(job);
        if (gate) {
            auto released = qCoro(gate, &QTimer::timeout);
            co_await std::move(released);
        }
        co_return false; // the user cancelled: nothing to report
    }
    QCoro::Task<bool> printDirect(QString, engine::PrintJob) override { co_return false; }

    QList<engine::PrintJob> jobs;
    QTimer* gate = nullptr;
};

} // namespace tinctoria::test
