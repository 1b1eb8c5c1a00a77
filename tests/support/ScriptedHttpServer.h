#pragma once
// A loopback HTTP/1.1 server that answers each request with the next scripted reply and records what it got,
// for tests of how the client forms requests and reads refusals without the local backend.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace tinctoria::test {

struct ReceivedRequest {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Close the connection after reading the request, without a word.
    bool drop = false;
    // Sent exactly as given instead of the built answer (a head that lies about the length, a body without one);
    // the connection then stays open until the client closes it.
    QByteArray raw;
};

// Takes one whole request (head and, by its Content-Length, body) off the front of the buffer; false while the
// buffer holds none yet.
inline bool takeReceivedRequest(QByteArray& buffer, ReceivedRequest& request)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

class ScriptedHttpServer : public QObject {
public:
    ScriptedHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void enqueue(ScriptedReply reply) { m_replies.append(std::move(reply)); }
    // Builds the answer from the request (for echoes); used when the queue is empty.
    std::function<ScriptedReply(const ReceivedRequest&)> responder;
    const QList<ReceivedRequest>& received() const { return m_received; }

private:
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        ReceivedRequest request;
        if (!takeReceivedRequest(buffer, request))
            return;
        m_received.append(request);
        ScriptedReply reply = !m_replies.isEmpty() ? m_replies.takeFirst()
                              : responder          ? responder(request)
                                                   : ScriptedReply{404, R"({"message":"not scripted"})"};
        if (reply.drop) {
            socket->abort();
            return;
        }
        if (!reply.raw.isEmpty()) {
            socket->write(reply.raw);
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n" + reply.body;
        socket->write(out);
    }

    QTcpServer m_server;
    QList<ScriptedReply> m_replies;
    QList<ReceivedRequest> m_received;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

// The address of a loopback port nothing listens on.
inline QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace tinctoria::test
