/*
 * Spreads requests over worker threads while all bookkeeping stays on the pool's own thread, which
 * is why the queues and counters need no lock. submit() names the caller, then refuses the job,
 * parks it in m_waiting or passes it to start(). start() queues the job to a worker's thread; the
 * answer is queued back, where finished() gives the worker its next job or marks it idle before
 * the answer is delivered. The two per-caller counters must change together with the queue and the
 * workers, or a caller would lose its turn for good.
 */
#include "WorkerPool.h"

#include "InputGuard.h"
#include "Jwt.h"
#include "RequestRouter.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

namespace tinctoria::localbackend {

// One thread with its connection and router. Fields are split by thread: `caller` belongs to the
// pool's thread, `database` and `router` to the worker's own, so neither side may touch the
// other's.
struct WorkerPool::Worker {
    int index = 0;
    // The caller of the job it runs (used on the pool's thread only).
    QString caller;
    QThread thread;
    // Lives in `thread`; jobs are queued to it.
    std::unique_ptr<QObject> context;
    // Made, used and destroyed in `thread` only.
    std::unique_ptr<Database> database;
    // Built on a reference to *database, so it is reset before the connection is replaced or
    // dropped.
    std::unique_ptr<RequestRouter> router;

    HttpResponse run(SharedState& shared, const Database::Location& location, const Database::SessionSettings& session,
                     const HttpRequest& request)
    {
        // Opens the connection on the first job and again when it is found closed. After a failure
        // `database` is empty, so this job gets a 503 and the next one tries afresh.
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
        // From here on, calls queued to the context run in the worker's thread. The object has no
        // parent because Qt cannot move one that has.
        worker->context->moveToThread(&worker->thread);
        worker->thread.setObjectName(QStringLiteral("request-%1").arg(i));
        worker->thread.start();
        m_workers.push_back(std::move(worker));
    }
    // The last in the list is taken first.
    for (auto it = m_workers.rbegin(); it != m_workers.rend(); ++it)
        m_idle.append(it->get());
    // Half the threads, rounded down but at least one: 8 workers give 4, 3 give 1, and a single
    // worker still serves everybody.
    m_share = std::max(1, int(m_workers.size()) / 2);
}

WorkerPool::~WorkerPool()
{
    // The blocking call queues behind a job already handed to the worker, so that job ends first.
    // Only then is the thread stopped, and the context is deleted once nothing can run in it.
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

QString WorkerPool::callerOf(const HttpRequest& request) const
{
    const QByteArray authorization = request.header("authorization");
    if (authorization.size() > 7 && authorization.left(7).toLower() == "bearer ") {
        // Only a token this server signed names a user: a forged one must not draw on someone else's share.
        const Jwt::Verified verified =
            Jwt::verify(authorization.mid(7).trimmed(), m_shared.settings.jwtSecret, QDateTime::currentDateTimeUtc());
        const auto subject = verified.claims.is_object() ? verified.claims.find("sub") : verified.claims.end();
        if (verified.problem == Jwt::Problem::None && subject != verified.claims.end() && subject->is_string())
            return QStringLiteral("user:") + QString::fromStdString(subject->get<std::string>());
    }
    // Requests without a valid token are counted by address, so signed-out clients behind one
    // address share one allowance.
    return QStringLiteral("client:") + request.peer.toString();
}

void WorkerPool::submit(HttpRequest request, Done done)
{
    const QString caller = callerOf(request);
    const int waitingLimit = m_shared.settings.waitingPerCaller;
    if (m_waitingPerCaller.value(caller) >= waitingLimit) {
        HttpResponse refusal = InputGuard::serviceError(
            request.path, 429, QStringLiteral("over_request_rate_limit"),
            QStringLiteral("Too many requests at once from one caller: at most %1 wait their turn").arg(waitingLimit));
        refusal.setHeader("retry-after", "1");
        // Answered in a later turn, like every other answer, never from inside the submit.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), refusal = std::move(refusal)]() mutable { done(std::move(refusal)); },
            Qt::QueuedConnection);
        return;
    }
    Job job{std::move(request), std::move(done), caller};
    // A caller at its share waits even when threads are idle: with 8 workers its fifth request is
    // parked while the other four stay free for others.
    if (m_idle.isEmpty() || m_runningPerCaller.value(caller) >= m_share) {
        ++m_waitingPerCaller[caller];
        m_waiting.push_back(std::move(job));
        return;
    }
    start(m_idle.takeLast(), std::move(job));
}

void WorkerPool::start(Worker* worker, Job job)
{
    // Kept on the worker because finished() needs it to lower the right counter after the job
    // itself has been moved away.
    worker->caller = job.caller;
    ++m_runningPerCaller[job.caller];
    // Shared by both queued lambdas: the worker's thread reads the request, and later the pool's
    // thread calls `done`.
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
                    // Runs before `done`, so a callback that submits again meets counters and an
                    // idle list that are already up to date.
                    finished(worker);
                    shared->done(std::move(*response));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void WorkerPool::finished(Worker* worker)
{
    // Lowered before the search below, so the same caller's waiting job may take the place just
    // freed. Removing entries at zero keeps the hash from growing with each caller ever seen.
    if (--m_runningPerCaller[worker->caller] <= 0)
        m_runningPerCaller.remove(worker->caller);
    // The oldest waiting job whose caller is under its share.
    const auto next = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [this](const Job& job) { return m_runningPerCaller.value(job.caller) < m_share; });
    if (next == m_waiting.end()) {
        m_idle.append(worker);
        return;
    }
    Job job = std::move(*next);
    m_waiting.erase(next);
    if (--m_waitingPerCaller[job.caller] <= 0)
        m_waitingPerCaller.remove(job.caller);
    start(worker, std::move(job));
}

} // namespace tinctoria::localbackend
