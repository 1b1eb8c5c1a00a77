#pragma once

#include "backend/BackendReply.h"
#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <nlohmann/json.hpp>

class QNetworkAccessManager;
class QNetworkRequest;

namespace tinctoria {

class AnswerReader;
class AuthClient;
class FunctionsClient;
class RealtimeChannel;
class RealtimeClient;
class RestQuery;
class StorageClient;

// The one client of the hosted backend. It owns the network manager, the session and the realtime socket for the
// life of the process; every request of the application goes through send(), which alone sets the key, the
// bearer, the transfer limit and a request id, logs the call and turns transport failures into NetworkError.
class BackendClient : public QObject {
    Q_OBJECT
public:
    explicit BackendClient(BackendSettings settings, QObject* parent = nullptr);
    ~BackendClient() override;

    const BackendSettings& settings() const noexcept { return m_settings; }
    QString projectRef() const { return backendProjectRef(m_settings.baseUrl); }

    // Table requests: from(table), then the operation, then filters and modifiers, then send.
    RestQuery from(const QString& table);
    // POST /rest/v1/rpc/<name> with named arguments; the decoded answer (list, map, scalar or null).
    QCoro::Task<nlohmann::ordered_json> rpc(const QString& name,
                                            const nlohmann::ordered_json& params = nlohmann::ordered_json::object());
    // The same request, answered with the body as it came, for answers large enough to decode off the UI thread;
    // the answer is read on the client's reading thread too.
    QCoro::Task<QByteArray> rpcBody(const QString& name,
                                    const nlohmann::ordered_json& params = nlohmann::ordered_json::object());
    StorageClient storage();
    FunctionsClient functions();
    AuthClient& auth() noexcept { return *m_auth; }
    RealtimeClient& realtime() noexcept { return *m_realtime; }
    // Realtime channel "realtime:<name>"; see RealtimeClient.
    RealtimeChannel* channel(const QString& name);
    void removeChannel(RealtimeChannel* channel);
    // Stops what runs on its own: the session's refresh timer and the realtime socket with its channels. The
    // session stays readable and requests still work, so callers finishing late do not fail on a dead client.
    void dispose();
    bool isDisposed() const noexcept { return m_disposed; }

    // Sends one request and gives the answer whatever its HTTP status (the caller decodes refusals with the
    // error of its service). Throws NetworkError when no answer arrives: socket, TLS handshake or time-out.
    QCoro::Task<BackendReply> send(BackendRequest request);
    // A plain GET of an absolute address the backend handed out (a signed storage link), without key or bearer.
    QCoro::Task<QByteArray> fetch(const QUrl& url);

    // The address a request goes to (its own address when it has one); every query key and value percent-encoded.
    QUrl urlFor(const BackendRequest& request) const;
    // The text with the key and every token of this session replaced, for error texts and log lines.
    QString redact(QString text) const;
    QByteArray redact(QByteArray text) const;

private:
    QCoro::Task<BackendReply> transfer(QNetworkRequest request, QByteArray method, QByteArray body, QString requestId,
                                       QString logPath, bool largeAnswer = false, qint64 maxAnswerBytes = 0);
    BackendRequest rpcRequest(const QString& name, const nlohmann::ordered_json& params) const;

    BackendSettings m_settings;
    QUrl m_base;
    QNetworkAccessManager* m_network;
    AnswerReader* m_answers;
    AuthClient* m_auth;
    RealtimeClient* m_realtime;
    bool m_disposed = false;
};

} // namespace tinctoria
