// The "Dostawcy" page with 1,000 firms in the store, widgets included (offscreen): opening it must take well under a
// tenth of a second, and a keystroke in the search or a change of category must answer within 5 ms.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "support/RunTask.h"

#include "records/WorkshopSupplier.h"
#include "stock/WorkshopSupplierDirectory.h"
#include "stock/ui/SuppliersScreen.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

// workshop() describes a company with 1,000 suppliers as JSON, and Fixture opens an offline store
// on it. The benchmarks get that store through fixture() and show real SuppliersScreen widgets on
// it. Each action is followed by processEvents(), so the layout and painting it queues are handled
// inside the measured time. A benchmark should leave the firms unchanged, since the next one reads
// the same store.
constexpr int firmCount = 1000;

const char* const people[] = {"Grażyna Wiśniewska", "Jan Kowalski", "Piotr Nowak", "", "Anna Zielińska"};

Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    const QStringList categories = supplierEditorCategories();
    Json firms = Json::array();
    for (int i = 0; i < firmCount; ++i) {
        WorkshopSupplier firm;
        firm.id = QStringLiteral("firm-%1").arg(i, 4, 10, QLatin1Char('0'));
        firm.name = QStringLiteral("Firma %1").arg(i, 4, 10, QLatin1Char('0'));
        firm.category = categories.at(i % categories.size());
        // The divisor must equal the length of people; firms 3, 8, 13 and so on get the empty
        // name.
        firm.contactPerson = QString::fromUtf8(people[i % 5]);
        // The differing remainders leave gaps in varying combinations: firm 12 has no phone,
        // e-mail or website, while firm 7 has all three.
        firm.phone = i % 4 ? QStringLiteral("600 100 %1").arg(100 + i % 900) : QString();
        firm.email = i % 3 ? QStringLiteral("biuro%1@example.pl").arg(i) : QString();
        firm.website = i % 2 ? QStringLiteral("firma%1.pl").arg(i) : QString();
        firm.notes = QStringLiteral("Zawieszki, taśmy i zaślepki, partia %1").arg(i);
        firm.preferred = i % 50 == 0;
        firms.push_back(firm.toJson());
    }
    data["workshopSuppliers"] = firms;
    return data;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    Fixture() { store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop()); }
    // Runs before the members are destroyed, so the store is disposed of while its folder still
    // exists.
    ~Fixture() { store->dispose(); }

    // The page refers to the fixture's store, so the caller must release it first. The fixed size
    // keeps the layout work equal between runs.
    std::unique_ptr<SuppliersScreen> open() const
    {
        auto page = std::make_unique<SuppliersScreen>(*store, nullptr);
        page->resize(1280, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenSuppliersPage(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype listed = 0;
    for (auto _ : state) {
        std::unique_ptr<SuppliersScreen> page = f.open();
        listed = page->listed().size();
        // Destroying the page is not part of opening it. Its leftover events are drained while the
        // timer is paused, so they do not fall into the next pass.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["firms"] = double(listed);
}
BENCHMARK(BM_OpenSuppliersPage)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInSupplierSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<SuppliersScreen> page = f.open();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("suppliers-search"));
    // Neighbouring queries differ, also from the empty one back to "f", because QLineEdit reports
    // a change only when the text really changes.
    const QString queries[] = {QStringLiteral("f"), QStringLiteral("fi"), QStringLiteral("wiś"),
                               QStringLiteral("zaślepki, partia 9"), QString()};
    int turn = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        search->setText(queries[turn++ % 5]);
        QCoreApplication::processEvents();
        listed = page->listed().size();
    }
    // The number of firms after the last pass, so it depends on the query at which the loop
    // stopped.
    state.counters["listed"] = double(listed);
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInSupplierSearch)->Unit(benchmark::kMillisecond);

void BM_SupplierCategoryChange(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<SuppliersScreen> page = f.open();
    QList<QAbstractButton*> chips;
    // The page must offer buttons named with the indexes 0 to 7; they are looked up once, so the
    // loop times only the click and its effects.
    for (int i = 0; i < 8; ++i)
        chips.append(page->findChild<QAbstractButton*>(QStringLiteral("suppliers-category-%1").arg(i)));
    int turn = 0;
    for (auto _ : state) {
        chips.at(turn++ % 8)->click();
        QCoreApplication::processEvents();
    }
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SupplierCategoryChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
