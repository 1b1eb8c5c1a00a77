#pragma once
// HTTP/1.1 requests written byte for byte on a socket of their own, for what a client library would refuse or
// rewrite (text that is not UTF-8, encoded NUL characters, bodies past every limit) and for requests from another
// loopback address than 127.0.0.1, which the server takes for another client.

#include "BlockingHttp.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>

namespace tinctoria::test {

struct RawRequest {
    QByteArray method = "GET";
    // Path and query exactly as sent.
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The address the request comes from (any 127.x.y.z reaches the server).
    QHostAddress from = QHostAddress(QStringLiteral("127.0.0.1"));
};

// Sends the request with the API key and, when `bearer` is given, the access token; status 0 when the server
// closed the connection without an answer.
HttpResult sendRaw(quint16 port, const QString& apiKey, const RawRequest& request, const QString& bearer = {});

// The port of a "http://127.0.0.1:<port>" address.
quint16 portOf(const QString& baseUrl);

} // namespace tinctoria::test
