// The production centre's questions over 10,000 records, without widgets: the batch search, a day's plan and its
// analysis must each answer within 5 ms.

#include "ProductionCentreBench.h"

#include "production/centre/BatchList.h"
#include "production/centre/DayAnalysis.h"
#include "production/centre/WorkPlan.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

using namespace tinctoria;

using Workshop = bench::ProductionCentreBench;

// Made at the first benchmark; kept until the process ends, as the store's objects need the application.
Workshop& workshop()
{
    static Workshop* shared = new Workshop();
    return *shared;
}

// The batches as the area holds them, then each keystroke's answer over them.
void BM_BatchSearch(benchmark::State& state)
{
    Workshop& w = workshop();
    const QList<ProductionRecord> batches = w.production().recordsOfKind(QStringLiteral("batch"));
    const BatchOrderNumbers numbers(w.store->data().orders);
    const BatchSearchIndex index(batches, numbers);
    const QString company = w.store->data().companyId.value_or(QString());
    const QString queries[] = {QStringLiteral("p"), QStringLiteral("p-44"), QStringLiteral("zl/2026/01"),
                               QStringLiteral("kb1:") + company + QStringLiteral(":") + batches[77].id()};
    int turn = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        found = index.matching(queries[turn++ % 4], company).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["batches"] = double(batches.size());
}
BENCHMARK(BM_BatchSearch)->Unit(benchmark::kMicrosecond);

// Building the search's texts, which the area does once per change of the store.
void BM_BatchSearchIndex(benchmark::State& state)
{
    Workshop& w = workshop();
    for (auto _ : state) {
        const QList<ProductionRecord> batches = w.production().recordsOfKind(QStringLiteral("batch"));
        const BatchOrderNumbers numbers(w.store->data().orders);
        const BatchSearchIndex index(batches, numbers);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BatchSearchIndex)->Unit(benchmark::kMillisecond);

// The plan of one day: its batches, each station's minutes and the colours waiting.
void BM_DayPlan(benchmark::State& state)
{
    Workshop& w = workshop();
    int day = 0;
    for (auto _ : state) {
        const QDate date = QDate(2026, 5, 1).addDays(day++ % 60);
        const QList<ProductionRecord> batches = w.production().batchesOfDay(date);
        const QHash<QString, double> minutes = plannedMinutesByStation(batches);
        const QList<ColourPieces> colours = coloursWaiting(w.store->data().orders);
        benchmark::DoNotOptimize(minutes.size() + colours.size());
    }
}
BENCHMARK(BM_DayPlan)->Unit(benchmark::kMicrosecond);

void BM_DayAnalysis(benchmark::State& state)
{
    Workshop& w = workshop();
    int day = 0;
    for (auto _ : state) {
        const DayAnalysis analysis = analyseDay(w.production(), QDate(2026, 5, 1).addDays(day++ % 60));
        benchmark::DoNotOptimize(analysis.plannedMinutes);
    }
}
BENCHMARK(BM_DayAnalysis)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
