// "Brakujące farby" over a large workshop (10,000 orders, 2,000 paints), widgets included (offscreen): opening the
// page must take under a tenth of a second, and a keystroke in its search must answer within 5 ms.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "PaintDemandWorkshop.h"

#include "base/Errors.h"
#include "records/PaintSupplier.h"
#include "stock/ui/PaintDemandScreen.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

// Builds a store document of suppliers, stock cards and orders, opens one AppStore on it and times
// PaintDemandScreen over that store. The store and a host window live in one Fixture, and each
// open() puts a fresh page into that window. Both benchmarks run the event loop after their
// action, so the events it posted count in the measured time.
Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    Json suppliers = Json::array();
    for (int i = 0; i < bench::supplierCount; ++i) {
        PaintSupplier supplier;
        supplier.id = QStringLiteral("supplier-%1").arg(i);
        supplier.name = QStringLiteral("Dostawca %1").arg(i);
        suppliers.push_back(supplier.toJson());
    }
    data["paintSuppliers"] = suppliers;
    Json powders = Json::array();
    for (const Powder& powder : bench::stockCards())
        powders.push_back(powder.toJson());
    data["powders"] = powders;
    Json orders = Json::array();
    for (const Order& order : bench::workshopOrders())
        orders.push_back(order.toJson());
    data["orders"] = orders;
    return data;
}

// The device is offline: the backend's report fails at once and the page keeps the device's own.
QCoro::Task<PaintDemandReport> offline()
{
    // The co_return below makes this a coroutine, so the exception is kept in the task and reaches
    // whoever awaits it, rather than being thrown out of the fetch call itself.
    throw StateError(QStringLiteral("Brak połączenia"));
    co_return {};
}

// Members are destroyed in reverse order: the window, then the store, then the directory that
// holds the store's file.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;
    QWidget window;

    Fixture()
    {
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
        window.resize(1280, 900);
        window.show();
    }
    ~Fixture() { store->dispose(); }

    std::unique_ptr<PaintDemandScreen> open()
    {
        PaintDemandServices services;
        services.fetch = [] { return offline(); };
        // The page has both a unique_ptr and a parent widget. It must be reset while the window
        // still lives, or the window would delete it first and the pointer would delete it again.
        auto page = std::make_unique<PaintDemandScreen>(*store, std::move(services), &window);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenPaintDemandPage(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype lines = 0;
    for (auto _ : state) {
        std::unique_ptr<PaintDemandScreen> page = f.open();
        lines = page->visibleCount();
        // Tearing the page down happens with the clock stopped, so only opening and counting are
        // timed.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_OpenPaintDemandPage)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInDemandSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<PaintDemandScreen> page = f.open();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("paint-demand-search"));
    const QString queries[] = {QStringLiteral("r"), QStringLiteral("ral 1"), QStringLiteral("zl/2025/000"),
                               QStringLiteral("dostawca 7"), QString()};
    int turn = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        // Neighbouring queries differ, also when turn 5 wraps from the empty text back to "r", so
        // each setText is a real change.
        search->setText(queries[turn++ % 5]);
        QCoreApplication::processEvents();
        shown = page->visibleCount();
    }
    // Holds the count of the last iteration only, so it depends on which query the run ended with.
    state.counters["shown"] = double(shown);
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInDemandSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
