/*
 * Writes one HTTP/1.1 request by hand on a fresh TCP socket and parses the answer into the same
 * HttpResult that BlockingHttp returns. sendRaw binds the source address, connects, sends the
 * head, then the body in pieces while collecting early answer bytes, and reads on until the answer
 * is complete, the connection closes or the time is up. Socket waits drive all of it, so no event
 * loop is needed.
 */
#include "RawHttp.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>

namespace tinctoria::test {

// An address without a port gives -1, which the cast turns into 65535.
quint16 portOf(const QString& baseUrl) { return quint16(QUrl(baseUrl).port()); }

HttpResult sendRaw(quint16 port, const QString& apiKey, const RawRequest& request, const QString& bearer)
{
    QTcpSocket socket;
    HttpResult result;
    // Binding has to come before connecting, since it fixes the source address the server sees.
    if (!socket.bind(request.from)) {
        result.error = QNetworkReply::UnknownNetworkError;
        return result;
    }
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    if (!socket.waitForConnected(10000)) {
        result.error = QNetworkReply::ConnectionRefusedError;
        return result;
    }
    QByteArray head = request.method + ' ' + request.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!apiKey.isEmpty())
        head += "apikey: " + apiKey.toUtf8() + "\r\n";
    if (!bearer.isEmpty())
        head += "Authorization: Bearer " + bearer.toUtf8() + "\r\n";
    for (const auto& [name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    // These three methods announce a length even for an empty body, as Content-Length: 0.
    if (!request.body.isEmpty() || request.method == "POST" || request.method == "PATCH" || request.method == "PUT")
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    socket.write(head + "\r\n");
    // Large bodies go out while the server may already answer; the socket keeps both moving.
    qsizetype sent = 0;
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // The clock is shared with the reading loop below, so sending and receiving together have 60
    // seconds.
    while (sent < request.body.size() && socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 60000) {
        const qint64 written =
            socket.write(request.body.constData() + sent, std::min<qsizetype>(request.body.size() - sent, 64 * 1024));
        if (written < 0)
            break;
        sent += written;
        socket.waitForBytesWritten(1000);
        received += socket.readAll();
    }
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 60000) {
        socket.waitForReadyRead(1000);
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        const QByteArray lower = received.left(end).toLower();
        const qsizetype lengthAt = lower.indexOf("content-length:");
        // Without a length the end of the answer is known only when the server closes, which the
        // Connection: close header asks for.
        if (lengthAt < 0)
            continue;
        const qsizetype lineEnd = lower.indexOf("\r\n", lengthAt);
        const qsizetype length = lower.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
        const bool headRequest = request.method == "HEAD";
        // The 4 is the blank line after the head; a HEAD answer may state a length but carries no
        // body.
        if (received.size() >= end + 4 + (headRequest ? 0 : length))
            break;
    }
    received += socket.readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    // No complete head arrived: status stays 0 and error stays NoError, unlike the bind and
    // connect failures above.
    if (end < 0)
        return result;
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    // "HTTP/1.1 200 OK" splits into three parts and gives 200; a missing second part gives 0.
    result.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            result.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    result.body = received.mid(end + 4);
    return result;
}

} // namespace tinctoria::test
