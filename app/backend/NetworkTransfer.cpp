#include "backend/NetworkTransfer.h"

#include "backend/OneShotBody.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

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

} // namespace tinctoria
