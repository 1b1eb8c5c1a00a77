#pragma once

#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "SharedState.h"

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
class WorkerPool : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(HttpResponse)>;

    WorkerPool(SharedState& shared, Database::Location location, Database::SessionSettings session, int size,
               QObject* parent = nullptr);
    ~WorkerPool() override;

    // Runs the request on the next free thread; `done` gets the answer on the pool's own thread.
    void submit(HttpRequest request, Done done);

private:
    struct Worker;
    struct Job {
        HttpRequest request;
        Done done;
    };

    void start(Worker* worker, Job job);
    void finished(Worker* worker);

    SharedState& m_shared;
    Database::Location m_location;
    Database::SessionSettings m_session;
    std::vector<std::unique_ptr<Worker>> m_workers;
    QList<Worker*> m_idle;
    std::deque<Job> m_waiting;
};

} // namespace tinctoria::localbackend
