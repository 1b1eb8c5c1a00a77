#include "backend/NetworkTransfer.h"

#include "backend/OneShotBody.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace tinctoria {

namespace {

// Room made at once for an answer of announced length; larger ones grow as they arrive.
constexpr qint64 maxReservedBody = 256LL * 1024 * 1024;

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

void limitAnswerPhases(QNetworkReply* reply, std::chrono::milliseconds headLimit, std::chrono::milliseconds bodyLimit)
{
    // The timer belongs to the reply and goes with it; the head's arrival starts the body's limit once.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    auto headSeen = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, limit, [limit, headSeen, bodyLimit] {
        if (*headSeen)
            return;
        *headSeen = true;
        limit->start(bodyLimit);
    });
    QObject::connect(reply, &QNetworkReply::finished, limit, &QTimer::stop);
    limit->start(headLimit);
}

QMetaObject::Connection collectBody(QNetworkReply* reply, const std::shared_ptr<QByteArray>& received)
{
    // The buffer is shared with the connection, which may outlive the caller's frame when it stops waiting.
    return QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received] {
        if (received->isEmpty()) {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && announced <= maxReservedBody)
                received->reserve(qsizetype(announced));
        }
        received->append(reply->readAll());
    });
}

TransferAnswer answerOf(QNetworkReply* reply, QByteArray received)
{
    TransferAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        answer.status = status.toInt();
        received.append(reply->readAll());
        answer.body = std::move(received);
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toUtf8();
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

} // namespace tinctoria
