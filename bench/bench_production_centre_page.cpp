// The production centre with 10,000 records, widgets included (offscreen): the page must open within 100 ms, a
// change of area must answer within 16 ms, a frame at 60 Hz, and so should a keystroke in the batch search.

#include "PageBenchmark.h"
#include "ProductionCentreBench.h"

#include "production/centre/ProductionAreas.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

using namespace tinctoria;

struct Fixture : bench::ProductionCentreBench {
    std::unique_ptr<ProductionCenterScreen> open() const
    {
        auto page = std::make_unique<ProductionCenterScreen>(*store, ProductionCentreServices{});
        page->resize(1280, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenProductionCentre(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::unique_ptr<ProductionCenterScreen> page = f.open();
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["records"] = double(f.store->productionWorkspace().records().size());
}
BENCHMARK(BM_OpenProductionCentre)->Unit(benchmark::kMillisecond);

// From the area before to this one: building it and laying out the page.
void BM_SwitchProductionArea(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<ProductionCenterScreen> page = f.open();
    const int area = int(state.range(0));
    const int before = area == productionDashboardArea ? productionSettingsArea : productionDashboardArea;
    for (auto _ : state) {
        state.PauseTiming();
        page->state().setSelectedArea(before);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        page->state().setSelectedArea(area);
        QCoreApplication::processEvents();
    }
    state.SetLabel(productionAreaLabel(area).toStdString());
}
BENCHMARK(BM_SwitchProductionArea)->DenseRange(-1, 7)->Unit(benchmark::kMillisecond);

// A keystroke in the batch search, with the list redrawn.
void BM_BatchSearchKeystroke(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<ProductionCenterScreen> page = f.open();
    page->state().setSelectedArea(productionBatchesArea);
    QCoreApplication::processEvents();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("batch-search"));
    const QString queries[] = {QStringLiteral("p"), QStringLiteral("p-44"), QStringLiteral("p-440"),
                               QStringLiteral("zl/2026/0"), QString()};
    int turn = 0;
    for (auto _ : state) {
        search->setText(queries[turn++ % 5]);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BatchSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runPageBenchmarks<Fixture>(argc, argv); }
