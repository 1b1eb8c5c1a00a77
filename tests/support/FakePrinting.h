#pragma once
// The printing plug-in as screen tests need it: it records every job handed to the print dialog and answers as a
// user who cancelled, optionally only once a gate timer fires (a dialog still open).

#include "engine/Printing.h"

#include <QCoroSignal>
#include <QList>
#include <QStringList>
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
