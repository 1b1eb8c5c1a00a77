#pragma once

#include "Database.h"
#include "FaultInjector.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "ServerSettings.h"
#include "SharedState.h"
#include "WorkerPool.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QPointer>

#include <deque>
#include <functional>

class QTcpSocket;
class RealtimeHub;

namespace tinctoria::localbackend {

// The HTTP front: refuses oversized or malformed input, and hands every other request to the worker pool, which
// checks the API key, reads the caller from the access token and runs the request's service. Requests of one
// connection are answered in the order they came; armed faults of the control endpoint may fail a request, answer
// it late or close the connection after its transaction committed.
class BackendServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    BackendServer(ServerSettings& settings, const Database::Location& location,
                  const Database::SessionSettings& session, int poolSize, QObject* parent = nullptr);
    ~BackendServer() override;

    // Reads the schema catalogue the requests are translated with; throws DatabaseError.
    void readCatalogue(Database& database);
    // Listens on 127.0.0.1; returns the port (0 on failure).
    quint16 start();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    using Step = std::function<void()>;
    struct Connection {
        bool busy = false;
        std::deque<Step> waiting;
    };

    void enqueue(QTcpSocket* socket, Step step);
    // Called when the connection's current request has been answered.
    void next(QTcpSocket* socket);
    void process(const QPointer<QTcpSocket>& socket, const HttpRequest& request);
    void runAndAnswer(const QPointer<QTcpSocket>& socket, const HttpRequest& request, bool dropAfter);
    HttpResponse faultResponse(const HttpRequest& request, const FaultInjector::Fault& fault) const;
    static void answer(QTcpSocket* socket, const HttpResponse& response, bool headRequest);
    static HttpRequest copyOf(const QHttpServerRequest& request);
    void takeWebSockets();

    ServerSettings& m_settings;
    SharedState m_shared;
    WorkerPool m_pool;
    QHash<QTcpSocket*, Connection> m_connections;
    RealtimeHub* m_realtime = nullptr;
};

} // namespace tinctoria::localbackend
