#pragma once
// A loopback proxy in front of a real server: it passes every byte through unchanged, both ways, and records each
// request it saw (method, target, body), so a two-sided test can check how the client split its work into requests
// while the server answers for real.

#include "support/ScriptedHttpServer.h"

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace tinctoria::test {

class RecordingProxy : public QObject {
public:
    explicit RecordingProxy(const QString& upstreamBaseUrl)
        : m_upstreamPort(quint16(QUrl(upstreamBaseUrl).port()))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                link(client);
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<ReceivedRequest>& received() const { return m_received; }
    // The requests whose target starts with the prefix, in the order they were sent.
    QList<ReceivedRequest> receivedFor(const QByteArray& prefix) const
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest& request : m_received) {
            if (request.target.startsWith(prefix))
                out.append(request);
        }
        return out;
    }
    void clear() { m_received.clear(); }

private:
    void link(QTcpSocket* client)
    {
        client->setParent(this);
        auto* upstream = new QTcpSocket(client);
        auto buffer = std::make_shared<QByteArray>();
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
        QObject::connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, buffer] {
            const QByteArray bytes = client->readAll();
            *buffer += bytes;
            record(*buffer);
            upstream->write(bytes);
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [client, upstream] { client->write(upstream->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, this, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
        });
    }

    // Takes every whole request off the front of the buffer.
    void record(QByteArray& buffer)
    {
        ReceivedRequest request;
        while (takeReceivedRequest(buffer, request))
            m_received.append(request);
    }

    quint16 m_upstreamPort;
    QTcpServer m_server;
    QList<ReceivedRequest> m_received;
};

} // namespace tinctoria::test
