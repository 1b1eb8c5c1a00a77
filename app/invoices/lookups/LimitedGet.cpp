/*
 * Fetches a small answer under two limits, one on its size and one on its time. The readyRead
 * handler and the coroutine share one state: the handler gathers bytes while the coroutine waits,
 * and the coroutine adds what is left once the reply has finished. Either limit aborts the reply,
 * which also finishes it and so wakes the coroutine. Failures are reported in the returned answer
 * and not thrown here.
 */
#include "invoices/lookups/LimitedGet.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace tinctoria {

namespace {

// Held by shared pointer, as both the handler connected to the reply and the coroutine use it.
struct ReadState {
    QByteArray body;
    bool tooLarge = false;
};

} // namespace

QCoro::Task<LimitedAnswer> limitedGet(QNetworkAccessManager& http, QUrl address, qint64 maxBytes,
                                      std::chrono::milliseconds timeLimit)
{
    QNetworkRequest request(address);
    request.setRawHeader("accept", "application/json");
    QNetworkReply* reply = http.get(request);
    auto state = std::make_shared<ReadState>();
    // The answer is taken in as it arrives and the reading stops once it passes the limit, so a runaway answer
    // never fills the memory.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, maxBytes] {
        if (state->tooLarge)
            return;
        // Asks for one byte more than the limit allows, which is how an overlong body shows. With
        // a limit of 1000 and 990 bytes held, at most 11 are read; reaching 1001 means too large,
        // while exactly 1000 is accepted.
        state->body.append(reply->read(maxBytes + 1 - state->body.size()));
        if (state->body.size() > maxBytes) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    // The timer is a child of the reply, so it goes away with it and cannot fire on a deleted one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    deadline->start(timeLimit);

    co_await reply;
    reply->deleteLater();
    LimitedAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = status.isValid() ? status.toInt() : 0;
    // Bytes may still be buffered when the reply finishes, so the rest is read under the same
    // limit.
    if (!state->tooLarge) {
        state->body.append(reply->read(maxBytes + 1 - state->body.size()));
        state->tooLarge = state->body.size() > maxBytes;
    }
    answer.tooLarge = state->tooLarge;
    // Drops the extra byte that was read only to detect the overrun.
    if (answer.tooLarge)
        state->body.truncate(maxBytes);
    answer.body = std::move(state->body);
    // An abort for size leaves the same cancel error as one for time, so callers must look at
    // tooLarge before they judge the error.
    answer.error = reply->error();
    answer.errorString = reply->errorString();
    co_return answer;
}

} // namespace tinctoria
