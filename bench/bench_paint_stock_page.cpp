// The "Farby" page with 2,000 paints in the store, widgets included (offscreen): opening it must take well under a
// tenth of a second, and a keystroke in the search or a change of filter must answer within 5 ms. Each is timed to
// the frame that shows its outcome, laid out and painted.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "SettledFrame.h"
#include "support/RunTask.h"

#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "stock/ui/PaintStockScreen.h"
#include "stock/ui/PaintTileGrid.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

// Fills an offline AppStore with generated suppliers and paints, then times PaintStockScreen as it
// opens, searches and changes filter. Each benchmark passes its action to bench::SettledFrame as a
// lambda and is registered with UseManualTime, so the reported figure is the time set by hand, not
// the loop's own clock. Pages borrow the fixture's store by reference and must be destroyed before
// it.
constexpr int paintCount = 2000;

const char* const makers[] = {"Tiger Drylac", "Interpon D1036", "Axalta Alesta", "IGP Dura", "Jotun Primax"};
// These hold Polish letters as UTF-8 bytes, hence the QString::fromUtf8 where they are read.
const char* const finishes[] = {"Gładka matowa", "Gładka satynowa", "Gładka połysk", "Drobna struktura"};

Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    Json suppliers = Json::array();
    for (int i = 0; i < 12; ++i) {
        PaintSupplier supplier;
        // Padded to two digits, so 7 gives "supplier-07". The paints below build supplierId with
        // the same padding; the two must stay alike for the references to match.
        supplier.id = QStringLiteral("supplier-%1").arg(i, 2, 10, QLatin1Char('0'));
        supplier.name = QStringLiteral("Dostawca %1").arg(i);
        supplier.phone = QStringLiteral("600 100 %1").arg(100 + i);
        suppliers.push_back(supplier.toJson());
    }
    data["paintSuppliers"] = suppliers;
    Json powders = Json::array();
    for (int i = 0; i < paintCount; ++i) {
        Powder powder;
        powder.id = QStringLiteral("paint-%1").arg(i, 4, 10, QLatin1Char('0'));
        // Codes run from RAL 1000 to RAL 8996 in steps of 4, with no repeats. Those starting with
        // 2 belong to paints 250 to 499.
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i * 4);
        powder.name = QString::fromUtf8(makers[i % 5]) + QStringLiteral(" %1").arg(i);
        powder.finish = QString::fromUtf8(finishes[i % 4]);
        // Spreads stock from 0.0 to 49.9 kg: paint 10 gets 370 / 10 = 37 kg, paint 14 gets 518 %
        // 500 = 18, so 1.8 kg. As 37 and 500 share no factor, every run of 500 paints takes each
        // value once, which leaves 200 of the 2,000 below the 5 kg minimum.
        powder.quantityKg = (i * 37 % 500) / 10.0;
        powder.minimumKg = 5;
        powder.unitCost = 30 + i % 40;
        powder.isPrimer = i % 9 == 0;
        // The finish is chosen by the same i % 4, so all paints of one category share one finish.
        powder.category = PaintCategory(i % 4);
        // Every third paint has no supplier. The rest never land on suppliers 0, 3, 6 or 9,
        // because i % 12 is a multiple of 3 only when i is.
        if (i % 3)
            powder.supplierId = QStringLiteral("supplier-%1").arg(i % 12, 2, 10, QLatin1Char('0'));
        powders.push_back(powder.toJson());
    }
    data["powders"] = powders;
    return data;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    Fixture() { store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop()); }
    ~Fixture() { store->dispose(); }

    // Shows the page without running the event loop; the callers leave that to SettledFrame.
    std::unique_ptr<PaintStockScreen> open() const
    {
        auto page = std::make_unique<PaintStockScreen>(*store);
        page->resize(1280, 900);
        page->show();
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenPaintStockPage(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<PaintStockScreen> page;
    bench::SettledFrame::timeIterations(
        state, [&] { page = f.open(); },
        [&] {
            page.reset();
            QCoreApplication::processEvents();
        });
    // The null test covers a page already reset by the second lambda, in which case the counter
    // reads 0.
    state.counters["paints"] = page ? page->tiles()->paintCount() : 0;
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_OpenPaintStockPage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_KeystrokeInPaintSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<PaintStockScreen> page = f.open();
    // An empty action run before the loop, its result dropped, so that work left over from opening
    // the page is not charged to the first keystroke.
    bench::SettledFrame::measure([] {});
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("paint-search"));
    const QString queries[] = {QStringLiteral("r"), QStringLiteral("ra"), QStringLiteral("ral 2"),
                               QStringLiteral("tiger"), QString()};
    int turn = 0;
    bench::SettledFrame::timeIterations(state, [&] { search->setText(queries[turn++ % 5]); });
    state.counters["shown"] = page->tiles()->paintCount();
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInPaintSearch)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PaintFilterChange(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<PaintStockScreen> page = f.open();
    bench::SettledFrame::measure([] {});
    // Tab and category buttons alternate, and no button is clicked twice running. A missing object
    // name would give a null pointer here, so the names must match those the page sets.
    QPushButton* tabs[] = {page->findChild<QPushButton*>(QStringLiteral("paint-tab-low")),
                           page->findChild<QPushButton*>(QStringLiteral("paint-category-wheels")),
                           page->findChild<QPushButton*>(QStringLiteral("paint-tab-all")),
                           page->findChild<QPushButton*>(QStringLiteral("paint-category-all"))};
    int turn = 0;
    bench::SettledFrame::timeIterations(state, [&] { tabs[turn++ % 4]->click(); });
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PaintFilterChange)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
