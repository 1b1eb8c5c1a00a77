#pragma once

#include "backend/NetworkTransfer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QThread>

namespace tinctoria {

// Reads answers on a thread of its own, with a network manager of its own there. The refresh's lists arrive as tens
// of megabytes; taken in on the UI thread, the copies into fresh memory held it for longer than a frame at a time.
// Here only the finished answer (a shared buffer) crosses over.
//
// The thread starts with the first request. Destroying the reader aborts what is still running; the callers of
// those requests are cut loose (they never resume), as the client does with its own replies.
class AnswerReader : public QObject {
    Q_OBJECT
public:
    explicit AnswerReader(QObject* parent = nullptr);
    ~AnswerReader() override;

    QCoro::Task<TransferAnswer> transfer(QNetworkRequest request, QByteArray method, QByteArray body);

private:
    void ensureStarted();

    QThread m_thread;
    // Lives on the reading thread; owns the manager there and is deleted there when the thread ends.
    QObject* m_context = nullptr;
};

} // namespace tinctoria
