#include "WorkerPool.h"

#include "InputGuard.h"
#include "RequestRouter.h"

#include <QThread>

namespace tinctoria::localbackend {

struct WorkerPool::Worker {
    int index = 0;
    QThread thread;
    // Lives in `thread`; jobs are queued to it.
    std::unique_ptr<QObject> context;
    // Made, used and destroyed in `thread` only.
    std::unique_ptr<Database> database;
    std::unique_ptr<RequestRouter> router;

    HttpResponse run(SharedState& shared, const Database::Location& location, const Database::SessionSettings& session,
                     const HttpRequest& request)
    {
        if (!database || !database->isOpen()) {
            router.reset();
            database = std::make_unique<Database>(QStringLiteral("request-%1").arg(index));
            QString error;
            if (!database->openForRequests(location, session, &error)) {
                qWarning("request connection failed: %s", qUtf8Printable(error));
                database.reset();
                return InputGuard::serviceError(request.path, 503, QStringLiteral("database_unavailable"),
                                                QStringLiteral("The database cannot be reached"));
            }
            router = std::make_unique<RequestRouter>(shared, *database);
        }
        return router->dispatch(request);
    }
};

WorkerPool::WorkerPool(SharedState& shared, Database::Location location, Database::SessionSettings session, int size,
                       QObject* parent)
    : QObject(parent)
    , m_shared(shared)
    , m_location(std::move(location))
    , m_session(session)
{
    for (int i = 0; i < std::max(1, size); ++i) {
        auto worker = std::make_unique<Worker>();
        worker->index = i;
        worker->context = std::make_unique<QObject>();
        worker->context->moveToThread(&worker->thread);
        worker->thread.setObjectName(QStringLiteral("request-%1").arg(i));
        worker->thread.start();
        m_workers.push_back(std::move(worker));
    }
    // The last in the list is taken first.
    for (auto it = m_workers.rbegin(); it != m_workers.rend(); ++it)
        m_idle.append(it->get());
}

WorkerPool::~WorkerPool()
{
    for (auto& worker : m_workers) {
        Worker* raw = worker.get();
        // The connection must go in the thread that opened it.
        QMetaObject::invokeMethod(
            raw->context.get(),
            [raw] {
                raw->router.reset();
                raw->database.reset();
            },
            Qt::BlockingQueuedConnection);
        raw->thread.quit();
        raw->thread.wait();
        raw->context.reset();
    }
}

void WorkerPool::submit(HttpRequest request, Done done)
{
    Job job{std::move(request), std::move(done)};
    if (m_idle.isEmpty()) {
        m_waiting.push_back(std::move(job));
        return;
    }
    start(m_idle.takeLast(), std::move(job));
}

void WorkerPool::start(Worker* worker, Job job)
{
    auto shared = std::make_shared<Job>(std::move(job));
    QMetaObject::invokeMethod(
        worker->context.get(),
        [this, worker, shared] {
            auto response =
                std::make_shared<HttpResponse>(worker->run(m_shared, m_location, m_session, shared->request));
            // The pool's destructor waits for this job before it goes, and drops the answer's event with itself.
            QMetaObject::invokeMethod(
                this,
                [this, worker, shared, response] {
                    finished(worker);
                    shared->done(std::move(*response));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void WorkerPool::finished(Worker* worker)
{
    if (!m_waiting.empty()) {
        Job next = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(worker, std::move(next));
        return;
    }
    m_idle.append(worker);
}

} // namespace tinctoria::localbackend
