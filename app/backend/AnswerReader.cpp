#include "backend/AnswerReader.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>

#include <memory>

namespace tinctoria {

namespace {

// Where one answer lands on the caller's thread; the caller awaits `landed`.
class AnswerLanding : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TransferAnswer answer;

    void land(TransferAnswer arrived)
    {
        answer = std::move(arrived);
        emit landed();
    }

signals:
    void landed();
};

// The reading thread's side: the manager, made there on the first request.
class ReadingContext : public QObject {
public:
    QNetworkAccessManager& network()
    {
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        return *m_network;
    }

private:
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace

AnswerReader::AnswerReader(QObject* parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("tinctoria-answers"));
}

AnswerReader::~AnswerReader()
{
    if (!m_thread.isRunning())
        return;
    // The context (with the manager and its replies) goes on its own thread as that thread ends; replies aborted
    // there may still post their answers, which go with the landings they were posted to.
    m_thread.quit();
    m_thread.wait();
}

void AnswerReader::ensureStarted()
{
    if (m_context)
        return;
    m_context = new ReadingContext;
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

QCoro::Task<TransferAnswer> AnswerReader::transfer(QNetworkRequest request, QByteArray method, QByteArray body)
{
    ensureStarted();
    // A child of the reader: when the reader goes, so does the landing, and the caller is never resumed.
    auto* landing = new AnswerLanding(this);
    auto* context = static_cast<ReadingContext*>(m_context);
    QMetaObject::invokeMethod(
        context,
        [context, landing, request = std::move(request), method = std::move(method), body = std::move(body)] {
            QNetworkReply* reply = startTransfer(context->network(), request, method, body);
            auto received = std::make_shared<QByteArray>();
            const QMetaObject::Connection reading = collectBody(reply, received);
            QObject::connect(reply, &QNetworkReply::finished, context, [reply, received, reading, landing] {
                QObject::disconnect(reading);
                reply->deleteLater();
                TransferAnswer answer = answerOf(reply, std::move(*received));
                // The landing outlives this call: it goes only after it has landed or with the reader, which
                // first waits for this thread to end.
                QMetaObject::invokeMethod(
                    landing, [landing, answer = std::move(answer)]() mutable { landing->land(std::move(answer)); },
                    Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);

    auto arrival = qCoro(landing, &AnswerLanding::landed);
    co_await std::move(arrival);
    TransferAnswer answer = std::move(landing->answer);
    // Later: this runs inside the landing's own signal delivery.
    landing->deleteLater();
    co_return answer;
}

} // namespace tinctoria

#include "AnswerReader.moc"
