#pragma once

#include "AuthService.h"
#include "ControlService.h"
#include "Database.h"
#include "FaultInjector.h"
#include "FunctionRegistry.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "RestService.h"
#include "ServerSettings.h"
#include "StorageService.h"

#include <QAbstractHttpServer>
#include <QPointer>

class QTcpSocket;
class RealtimeHub;

namespace tinctoria::localbackend {

// The HTTP front: checks the API key, reads the caller from the access token and hands each request to its service.
// Every request is answered on the connection it came in on; armed faults of the control endpoint may fail it,
// answer it late or close the connection after its transaction committed.
class BackendServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    BackendServer(ServerSettings& settings, Database& database, QObject* parent = nullptr);
    ~BackendServer() override;

    // Listens on 127.0.0.1; returns the port (0 on failure).
    quint16 start();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Answers any failure of a handler (a body of unexpected shape, a lost database) instead of ending the server.
    HttpResponse dispatch(const HttpRequest& request);
    HttpResponse route(const HttpRequest& request);
    HttpResponse faultResponse(const HttpRequest& request, const FaultInjector::Fault& fault) const;
    std::optional<HttpResponse> apiKeyRefusal(const HttpRequest& request) const;
    static void answer(QTcpSocket* socket, const HttpResponse& response);
    static HttpRequest copyOf(const QHttpServerRequest& request);
    void takeWebSockets();

    ServerSettings& m_settings;
    Database& m_database;
    FaultInjector m_faults;
    AuthService m_auth;
    RestService m_rest;
    StorageService m_storage;
    FunctionRegistry m_functions;
    ControlService m_control;
    RealtimeHub* m_realtime = nullptr;
};

} // namespace tinctoria::localbackend
