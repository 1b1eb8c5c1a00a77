#include "backend/NetworkTransfer.h"

#include "backend/OneShotBody.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace tinctoria {

namespace {

// Room made at once for an answer of announced length; larger ones grow as they arrive.
constexpr qint64 maxReservedBody = 256LL * 1024 * 1024;

// Where a request carries the limits of its answer's head and body, in milliseconds.
constexpr auto headLimitAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
constexpr auto bodyLimitAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 2);
// Set on a reply that a limit of its answer stopped.
constexpr const char* timedOutProperty = "tinctoriaAnswerTimedOut";

} // namespace

QNetworkReply* startTransfer(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                             QByteArray body)
{
    if (method == "POST") {
        // Never sent twice: a POST the server committed before the connection dropped must fail, not repeat.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto* device = new OneShotBody(std::move(body));
        QNetworkReply* reply = network.sendCustomRequest(request, method, device);
        device->setParent(reply);
        return reply;
    }
    if (body.isEmpty() && (method == "GET" || method == "DELETE"))
        return network.sendCustomRequest(request, method);
    return network.sendCustomRequest(request, method, body);
}

QMetaObject::Connection collectBody(QNetworkReply* reply, const std::shared_ptr<QByteArray>& received, qint64 maxBytes)
{
    // The buffer is shared with the connection, which may outlive the caller's frame when it stops waiting.
    return QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, maxBytes] {
        if (received->isEmpty()) {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && announced <= maxReservedBody && (maxBytes <= 0 || announced <= maxBytes))
                received->reserve(qsizetype(announced));
        }
        if (maxBytes <= 0) {
            received->append(reply->readAll());
            return;
        }
        // One byte past the limit tells a cut body from one of exactly the limit's length.
        received->append(reply->read(maxBytes + 1 - received->size()));
        if (received->size() > maxBytes)
            reply->abort();
    });
}

TransferAnswer answerOf(QNetworkReply* reply, QByteArray received, qint64 maxBytes)
{
    TransferAnswer answer;
    if (reply->property(timedOutProperty).toBool()) {
        // Whatever part of the answer came, it came too late.
        answer.error = QNetworkReply::TimeoutError;
        answer.errorString = QStringLiteral("no complete answer within its time limit");
        return answer;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        answer.status = status.toInt();
        if (maxBytes <= 0)
            received.append(reply->readAll());
        else if (received.size() <= maxBytes)
            received.append(reply->read(maxBytes + 1 - received.size()));
        if (maxBytes > 0 && received.size() > maxBytes) {
            received.truncate(qsizetype(maxBytes));
            answer.bodyCut = true;
        }
        answer.body = std::move(received);
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toUtf8();
        const auto pairs = reply->rawHeaderPairs();
        for (const auto& [name, value] : pairs)
            answer.headers.append({name, value});
        return answer;
    }
    answer.error = reply->error();
    answer.errorString = reply->errorString();
    return answer;
}

std::optional<NetworkErrorKind> transportFailureKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return std::nullopt;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkErrorKind::TlsHandshake;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return NetworkErrorKind::Timeout;
    default:
        return NetworkErrorKind::Socket;
    }
}

void setAnswerLimits(QNetworkRequest& request, std::chrono::milliseconds head, std::chrono::milliseconds body)
{
    request.setAttribute(headLimitAttribute, qint64(head.count()));
    request.setAttribute(bodyLimitAttribute, qint64(body.count()));
}

void limitAnswerPhases(QNetworkReply* reply)
{
    const QVariant head = reply->request().attribute(headLimitAttribute);
    const QVariant body = reply->request().attribute(bodyLimitAttribute);
    if (!head.isValid() || !body.isValid())
        return;
    // One timer, first for the head and then for the body, goes with the reply.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(timedOutProperty, true);
        reply->abort();
    });
    timer->start(int(head.toLongLong()));
    const int bodyLimit = int(body.toLongLong());
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [timer, bodyLimit] {
        if (timer->property("body").toBool())
            return;
        timer->setProperty("body", true);
        timer->start(bodyLimit);
    });
}

} // namespace tinctoria
