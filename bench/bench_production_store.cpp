// The production store's queries and checks with 10,000 records (4,000 batches of 1,000 orders, 4,000 quality
// checks, 20 stations, 1,980 shift reports and costs): listing a kind, checking a batch before it is saved (which
// sums the other batches of its order and finds its newest quality check), and a station's planned minutes and the
// batches of a day. Each must answer well inside a frame.

#include "BenchSupport.h"
#include "support/ProductionStoreFixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;
using namespace tinctoria::test;

QString benchId(const char* prefix, int i) { return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i); }

Json batchData(int i)
{
    return Json{{"code", "P-" + std::to_string(i)},
                {"orderId", json::utf8(benchId("order", i % 1000))},
                {"resourceId", json::utf8(benchId("line", i % 20))},
                {"quantity", 1},
                {"areaM2", 1.5},
                {"plannedStart",
                 "2026-05-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "T08:00:00.000"},
                {"plannedMinutes", 30},
                {"status", i % 7 == 0 ? "cancelled" : "running"},
                {"plannedPowderKg", 0.5},
                {"actualPowderKg", 0},
                {"actualMinutes", 0},
                {"goodQty", 0},
                {"reworkQty", 0},
                {"scrapQty", 0},
                {"releasedQty", 0},
                {"recipeId", ""},
                {"recipeSnapshot", ""},
                {"notes", "Malowanie proszkowe RAL 9005"}};
}

struct LargeWorkshop {
    ProductionAccount account;
    std::unique_ptr<ProductionStore> store;

    LargeWorkshop()
    {
        for (int i = 0; i < 1000; ++i)
            account.orders.append(productionOrder(benchId("order", i), 20));
        Json records = Json::array();
        for (int i = 0; i < 20; ++i)
            records.push_back(productionRecordJson(benchId("line", i), "resource", {{"name", "Linia"}}, 1, 1));
        for (int i = 0; i < 4000; ++i) {
            records.push_back(productionRecordJson(benchId("batch", i), "batch", batchData(i), 1, 1));
            records.push_back(productionRecordJson(benchId("check", i), "quality",
                                                   {{"batchId", json::utf8(benchId("batch", i))},
                                                    {"checkedAt", "2026-05-04T10:00:00.000"},
                                                    {"outcome", "accepted"},
                                                    {"measurements", {80, 82, 85}}},
                                                   1, 1));
        }
        for (int i = 0; i < 1980; ++i) {
            records.push_back(i % 2 ? productionRecordJson(benchId("shift", i), "shift", {{"name", "Ranna"}}, 1, 1)
                                    : productionRecordJson(benchId("cost", i), "cost",
                                                           {{"batchId", json::utf8(benchId("batch", i))}}, 1, 1));
        }
        store = makeProductionStore(account);
        store->restoreFromJson(productionBlockJson(records));
        if (store->records().size() != 10000)
            throw std::runtime_error("the workshop does not hold 10,000 records");
    }
};

LargeWorkshop& workshop()
{
    static LargeWorkshop built;
    return built;
}

void recordsOfKind(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recordsOfKind(QStringLiteral("batch")));
    state.counters["records"] = double(store.records().size());
}
BENCHMARK(recordsOfKind)->Unit(benchmark::kMillisecond);

void validateBatch(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    // An existing batch whose released pieces rise: the check sums its order's batches and finds its newest check.
    Json data = batchData(42);
    data["status"] = "done";
    data["goodQty"] = 1;
    data["releasedQty"] = 1;
    const std::optional<QString> id = benchId("batch", 42);
    try {
        store.validateRecord(QStringLiteral("batch"), data, id);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state)
        store.validateRecord(QStringLiteral("batch"), data, id);
}
BENCHMARK(validateBatch)->Unit(benchmark::kMillisecond);

void plannedMinutesOfAStation(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    double minutes = 0;
    for (auto _ : state)
        minutes = store.plannedMinutes(benchId("line", 3), QDate(2026, 5, 4));
    state.counters["minutes"] = minutes;
}
BENCHMARK(plannedMinutesOfAStation)->Unit(benchmark::kMillisecond);

void batchesOfADay(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    qsizetype count = 0;
    for (auto _ : state)
        count = store.batchesOfDay(QDate(2026, 5, 4)).size();
    state.counters["batches"] = double(count);
}
BENCHMARK(batchesOfADay)->Unit(benchmark::kMillisecond);

// What a save of the data file takes from the UI thread for the production block: a copy of the block's value
// (the records share their data), against building the block's JSON tree, which the save did before.
void blockSnapshot(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProductionBlock(store.block()));
}
BENCHMARK(blockSnapshot)->Unit(benchmark::kMillisecond);

void blockAsJsonTree(benchmark::State& state)
{
    ProductionStore& store = *workshop().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.toJson());
}
BENCHMARK(blockAsJsonTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tinctoria::bench::runBenchmarks(argc, argv, [] { workshop().store.reset(); });
}
