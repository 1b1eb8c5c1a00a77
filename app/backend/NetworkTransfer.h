#pragma once
// One HTTP exchange over QtNetwork, the same on the UI thread and on the client's reading thread: how a request
// is started, how its body is taken in as it arrives and what is kept of the finished reply.

#include "base/Errors.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <chrono>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace tinctoria {

// What a finished reply gave: the HTTP status (0 when no answer arrived) with the body and its type, or the
// transport failure.
struct TransferAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool bodyCut = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

// Starts the request on the manager. A POST body can be read only once, so a dropped connection fails the request
// instead of sending it again.
QNetworkReply* startTransfer(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                             QByteArray body);

// Takes the reply's body in as it arrives (reading a large answer whole at the end held its thread for the copy),
// into room made once when the answer announces its length. Disconnect the connection it gives when the reply has
// finished, then call answerOf with the same buffer. With `maxBytes` above 0 the transfer is stopped as soon as
// more than that has arrived.
QMetaObject::Connection collectBody(QNetworkReply* reply, const std::shared_ptr<QByteArray>& received,
                                    qint64 maxBytes = 0);

// What the finished reply gave; `received` is the buffer collectBody filled with the same `maxBytes`. A body cut
// at the limit is kept to the limit and marked, and a transfer stopped there counts as answered.
TransferAnswer answerOf(QNetworkReply* reply, QByteArray received, qint64 maxBytes = 0);

// The kind of NetworkError a transport failure of a reply is: a failed TLS handshake, a time-out (an aborted reply
// included, since requests are aborted only when their time is up) or a socket failure; none without a failure.
std::optional<NetworkErrorKind> transportFailureKind(QNetworkReply::NetworkError error);

// Marks the request with separate limits for its answer's head and, from then on, for its body.
void setAnswerLimits(QNetworkRequest& request, std::chrono::milliseconds head, std::chrono::milliseconds body);
// Aborts the reply (a time-out) when the request's marked limit for the head or the body passes first; nothing for
// a request without limits.
void limitAnswerPhases(QNetworkReply* reply);

} // namespace tinctoria
