#pragma once

#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "SharedState.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tinctoria::localbackend {

// Runs requests on a small set of threads, each with its own database connection (opened when the thread first
// needs it), so a slow request holds up only its own thread. Requests and answers are handed over on the thread
// that owns the pool; the thread used last is used first, so an idle server keeps few connections open.
//
// One caller (a signed-in user, else a client address) holds at most half of the threads at once; its further
// requests wait their turn while others' requests run, so one member's heavy reads cannot hold up everybody else.
// A caller with as many requests waiting as the settings allow is refused (429) until some have run.
class WorkerPool : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(HttpResponse)>;

    WorkerPool(SharedState& shared, Database::Location location, Database::SessionSettings session, int size,
               QObject* parent = nullptr);
    ~WorkerPool() override;

    // Runs the request on the next free thread its caller may use; `done` gets the answer on the pool's own thread.
    void submit(HttpRequest request, Done done);

private:
    struct Worker;
    struct Job {
        HttpRequest request;
        Done done;
        QString caller;
    };

    // "user:<id>" for a request with a valid access token, else "client:<address>".
    QString callerOf(const HttpRequest& request) const;
    void start(Worker* worker, Job job);
    void finished(Worker* worker);

    SharedState& m_shared;
    Database::Location m_location;
    Database::SessionSettings m_session;
    std::vector<std::unique_ptr<Worker>> m_workers;
    QList<Worker*> m_idle;
    // In arrival order; a job is taken when its caller is under its share.
    std::deque<Job> m_waiting;
    QHash<QString, int> m_runningPerCaller;
    QHash<QString, int> m_waitingPerCaller;
    int m_share = 1;
};

} // namespace tinctoria::localbackend
