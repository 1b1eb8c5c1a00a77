// A synchronisation pass of the production store that pulls 10,000 records from the local backend (20 pages of
// 500), with nothing pending: the access check, the pages, the line readings and the save of the data file. It
// reports the longest stretch the UI thread's event loop could not run; the pages are decoded and the file is
// encoded and written on worker threads.
//
// Needs the local backend's cluster, as the backend tests do (scripts/localbackend cluster).

#include "BenchSupport.h"
#include "support/LocalBackend.h"
#include "support/RunTask.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tinctoria;
using tinctoria::test::LocalBackend;
using tinctoria::test::runTask;

constexpr int recordCount = 10000;

struct ProductionWorkshop {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    ProductionWorkshop()
    {
        LocalBackend& server = LocalBackend::instance();
        const QString password = QStringLiteral("Haslo-benchmark-1");
        const QString email = QStringLiteral("bench-production-") + QUuid::createUuid().toString(QUuid::Id128).left(12)
                              + QStringLiteral("@example.com");
        const QString owner = server.createUser(email, password);
        const std::string company = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        server.sql(
            QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, 'Lakiernia', $2::uuid)"),
            {company, owner.toStdString()});
        // Batches as the record form writes them: 18 fields each.
        server.sql(
            QStringLiteral(
                "insert into business_production_records (company_id, id, kind, data, revision, generation) "
                "select $1::uuid, gen_random_uuid(), 'batch', json_build_object('code', 'P-' || g, 'orderId', "
                "gen_random_uuid(), 'resourceId', gen_random_uuid(), 'quantity', 4, 'areaM2', 1.5, 'plannedStart', "
                "'2026-05-04T08:00:00.000', 'plannedMinutes', 30, 'status', 'running', 'plannedPowderKg', 0.5, "
                "'actualPowderKg', 0, 'actualMinutes', 0, 'goodQty', 0, 'reworkQty', 0, 'scrapQty', 0, "
                "'releasedQty', 0, 'recipeId', '', 'recipeSnapshot', '', 'notes', 'Malowanie proszkowe RAL 9005'), "
                "1, 1 from generate_series(1, $2::int) g"),
            {company, std::to_string(recordCount)});

        auto* backend = new BackendClient(BackendSettings{server.baseUrl(), server.apiKey()});
        store = std::make_unique<AppStore>(dir.filePath(QStringLiteral("tinctoria_data.json")), backend);
        runTask(store->backend().auth().signInWithPassword(email, password));
        runTask(store->refreshAll(), std::chrono::minutes(10));
    }

    ~ProductionWorkshop()
    {
        if (store)
            store->dispose();
    }
};

std::unique_ptr<ProductionWorkshop> built;

void pullOf10000Records(benchmark::State& state)
{
    if (!built)
        built = std::make_unique<ProductionWorkshop>();
    ProductionStore& production = built->store->productionWorkspace();
    double longestStall = 0.0;
    double longestBusy = 0.0;
    int busyFrames = 0;
    for (auto _ : state) {
        bench::EventLoopWatch watch;
        runTask(production.sync(), std::chrono::minutes(5));
        watch.finish();
        longestStall = std::max(longestStall, watch.longestMs());
        longestBusy = std::max(longestBusy, watch.longestBusyMs());
        busyFrames += watch.busyFrames();
    }
    if (production.records().size() != recordCount || production.syncMessage()) {
        state.SkipWithError("the pass did not bring every record");
        return;
    }
    state.counters["records"] = double(production.records().size());
    state.counters["longest_ui_stall_ms"] = longestStall;
    state.counters["longest_ui_busy_ms"] = longestBusy;
    state.counters["busy_over_16ms"] = benchmark::Counter(busyFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(pullOf10000Records)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return tinctoria::bench::runBenchmarks(argc, argv, [] { built.reset(); });
}
