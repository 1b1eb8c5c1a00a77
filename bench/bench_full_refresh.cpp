// A full refresh of a large workshop from the local backend: 1,000 and 10,000 orders of 5 items each. Beside the
// whole refresh: the raw transfer of the refresh's large answers (the floor a refresh is measured against), and
// decoding the orders answer into the store's order list (which the refresh does on a worker thread). The refresh
// reports the longest stretch the UI thread's event loop could not run.
//
// memoryOverRefreshes follows the resident memory of a store left open as in a working day (the application
// refreshes every 20 seconds): after its first refresh, its 12th and its 50th. Run it on its own
// (--benchmark_filter=memoryOverRefreshes), so that no other benchmark's store shares the process.
//
// Needs the local backend's cluster, as the backend tests do (scripts/localbackend cluster).

#include "BenchSupport.h"
#include "support/LocalBackend.h"
#include "support/RunTask.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "records/Order.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"
#include "store/RefreshedWorkshop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

using namespace tinctoria;
using tinctoria::test::LocalBackend;
using tinctoria::test::runTask;

const QString password = QStringLiteral("Haslo-benchmark-1");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// One company with `orders` orders of 5 items each, and its owner's store signed in and refreshed once (so its
// data file exists and later refreshes write it over, as in daily use).
struct Workshop {
    QTemporaryDir dir;
    QString company;
    QString ownerEmail;
    std::unique_ptr<AppStore> store;

    explicit Workshop(int orders)
    {
        LocalBackend& server = LocalBackend::instance();
        const QString email = QStringLiteral("bench-") + newId().left(12) + QStringLiteral("@example.com");
        const QString owner = server.createUser(email, password);
        company = newId();
        server.sql(
            QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, 'Lakiernia', $2::uuid)"),
            {company.toStdString(), owner.toStdString()});
        server.sql(
            QStringLiteral("insert into orders (company_id, order_number, received_at, painting_price_per_m2, add_vat, "
                           "requires_primer, walk_in_name) "
                           "select $1::uuid, 'ZL/2025/' || lpad(g::text, 5, '0'), now() - g * interval '1 minute', 40, "
                           "g % 2 = 0, g % 3 = 0, 'Klient ' || g from generate_series(1, $2::int) g"),
            {company.toStdString(), std::to_string(orders)});
        server.sql(QStringLiteral("insert into order_items (company_id, order_id, name, quantity, area_m2, ral_color) "
                                  "select o.company_id, o.id, 'Element ' || k, k, 0.25 * k, 'RAL 9016' "
                                  "from orders o cross join generate_series(1, 5) k where o.company_id = $1::uuid"),
                   {company.toStdString()});
        ownerEmail = email;
    }

    void open()
    {
        LocalBackend& server = LocalBackend::instance();
        auto* backend = new BackendClient(BackendSettings{server.baseUrl(), server.apiKey()});
        store = makeAppStore(dir.filePath(QStringLiteral("tinctoria_data.json")), backend);
        runTask(store->backend().auth().signInWithPassword(ownerEmail, password));
        runTask(store->refreshAll(), std::chrono::minutes(10));
    }

    // The rows go with the benchmark's database, which the harness drops at exit.
    ~Workshop()
    {
        if (store)
            store->dispose();
    }

    bool check(benchmark::State& state, int orders) const
    {
        if (store->syncStatus()) {
            state.SkipWithError(store->syncStatus()->toStdString().c_str());
            return false;
        }
        if (store->data().orders.size() != orders) {
            state.SkipWithError("the store does not hold every order");
            return false;
        }
        return true;
    }
};

constexpr int workshopSizes[] = {1000, 10000};

// Seeding 10,000 orders takes a while, so every size is built once and kept for every benchmark. All rows are
// written before any store opens its change channel: the server would otherwise check each of the 55,000 item
// changes against a listening store, which is not what a refresh costs. A store opens when a benchmark first asks
// for its size, so a benchmark run on its own has only its own store in the process.
std::map<int, std::unique_ptr<Workshop>> built;

Workshop& workshopOf(int orders)
{
    if (built.empty()) {
        for (int size : workshopSizes)
            built[size] = std::make_unique<Workshop>(size);
    }
    Workshop& workshop = *built.at(orders);
    if (!workshop.store)
        workshop.open();
    return workshop;
}

void fullRefresh(benchmark::State& state)
{
    const int orders = int(state.range(0));
    Workshop& workshop = workshopOf(orders);
    if (!workshop.check(state, orders))
        return;
    double longestStall = 0.0;
    double longestBusy = 0.0;
    int busyFrames = 0;
    for (auto _ : state) {
        bench::EventLoopWatch watch;
        runTask(workshop.store->refreshAll(), std::chrono::minutes(10));
        longestStall = std::max(longestStall, watch.longestMs());
        longestBusy = std::max(longestBusy, watch.longestBusyMs());
        busyFrames += watch.busyFrames();
    }
    workshop.check(state, orders);
    state.counters["orders"] = orders;
    state.counters["longest_ui_stall_ms"] = longestStall;
    state.counters["longest_ui_busy_ms"] = longestBusy;
    state.counters["busy_over_16ms"] = benchmark::Counter(busyFrames, benchmark::Counter::kAvgIterations);
}

QCoro::Task<QByteArray> companyRecords(AppStore& store, const QString& company, const char* resource)
{
    Json params = Json::object();
    params["target_company_id"] = company.toStdString();
    params["resource"] = resource;
    QCoro::Task<QByteArray> call = store.backend().rpcBody(QStringLiteral("read_company_records"), params);
    co_return co_await std::move(call);
}

// The three large answers of a refresh as they come, together, without decoding.
QCoro::Task<qint64> rawAnswers(AppStore& store, QString company)
{
    QCoro::Task<QByteArray> customers = companyRecords(store, company, "customers");
    QCoro::Task<QByteArray> orders = companyRecords(store, company, "orders");
    QCoro::Task<QByteArray> powders = companyRecords(store, company, "powders");
    qint64 bytes = (co_await customers).size();
    bytes += (co_await orders).size();
    bytes += (co_await powders).size();
    co_return bytes;
}

void rawTransfer(benchmark::State& state)
{
    const int orders = int(state.range(0));
    Workshop& workshop = workshopOf(orders);
    if (!workshop.check(state, orders))
        return;
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = runTask(rawAnswers(*workshop.store, workshop.company), std::chrono::minutes(10));
    state.counters["orders"] = orders;
    state.counters["answer_MB"] = double(bytes) / 1e6;
}

void decodeOrderList(benchmark::State& state)
{
    const int orders = int(state.range(0));
    Workshop& workshop = workshopOf(orders);
    if (!workshop.check(state, orders))
        return;
    const QByteArray body =
        runTask(companyRecords(*workshop.store, workshop.company, "orders"), std::chrono::minutes(10));
    for (auto _ : state) {
        QList<Order> list = decodeRecords<Order>(body, QStringLiteral("orders"));
        benchmark::DoNotOptimize(list);
    }
    state.counters["orders"] = orders;
    state.SetBytesProcessed(state.iterations() * body.size());
}

// Resident memory of this process in MiB, once the work a refresh left to the thread pool (freeing the replaced
// lists) has ended.
double residentMiB()
{
    QThreadPool::globalInstance()->waitForDone();
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0.0;
}

void memoryOverRefreshes(benchmark::State& state)
{
    constexpr int orders = 10000;
    Workshop& workshop = workshopOf(orders);
    if (!workshop.check(state, orders))
        return;
    // The store's first refresh ran as it opened.
    const double afterFirst = residentMiB();
    double afterTwelve = 0.0;
    double afterFifty = 0.0;
    for (auto _ : state) {
        for (int refresh = 2; refresh <= 50; ++refresh) {
            runTask(workshop.store->refreshAll(), std::chrono::minutes(10));
            if (refresh == 12)
                afterTwelve = residentMiB();
        }
        afterFifty = residentMiB();
    }
    workshop.check(state, orders);
    state.counters["rss_after_1_MiB"] = afterFirst;
    state.counters["rss_after_12_MiB"] = afterTwelve;
    state.counters["rss_after_50_MiB"] = afterFifty;
    state.counters["ratio_50_to_1"] = afterFirst > 0 ? afterFifty / afterFirst : 0.0;
}

BENCHMARK(fullRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawTransfer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodeOrderList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// 49 refreshes after the first; the time is theirs together.
BENCHMARK(memoryOverRefreshes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The stores go while the event loop still runs.
    return tinctoria::bench::runBenchmarks(argc, argv, []() { built.clear(); });
}
