#pragma once
// The printing plug-in as screen tests need it: it records every job handed to the print dialog and answers as the
// test set it up (a user who cancelled unless told otherwise, a job sent, a refusing printer), optionally only once
// a gate timer fires (a dialog still open).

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
        if (refuses)
            throw engine::PluginError("The printer refused the document");
        // QCoro moves from a returned member: the test's answer must stay for the next job.
        const bool answer = sent;
        co_return answer;
    }
    QCoro::Task<bool> printDirect(QString, engine::PrintJob) override { co_return false; }

    QList<engine::PrintJob> jobs;
    QTimer* gate = nullptr;
    bool sent = false; // false: the user cancelled
    bool refuses = false;
};

} // namespace tinctoria::test
