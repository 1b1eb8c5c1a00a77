// The "Montaże" page with 2,000 appointments of own-production orders, widgets included (offscreen): opening it must
// take well under a tenth of a second, and a keystroke in the search or a change of filter must answer within 5 ms.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "support/RunTask.h"

#include "base/Clock.h"
#include "production/InstallationList.h"
#include "production/ui/InstallationsScreen.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"
#include "store/AppStore.h"
#include "store/InstallationStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

constexpr int appointmentCount = 2000;

// Each list is walked by the appointment's index modulo its length. The empty last crew leaves
// every fourth appointment (3, 7, 11 and so on) without one, so the page also has rows with nobody
// assigned.
const char* const crews[] = {"Ekipa Marka", "Ekipa Tomka", "Monterzy zewnętrzni", ""};
const char* const items[] = {"Brama przesuwna", "Przęsła ogrodzenia", "Balustrada", "Wiata", "Furtka"};

// Builds the whole data file that the fixture's store opens. Each pass of the loop adds one order
// and one appointment that names it by id, so both arrays hold 2,000 entries in the same order.
// The workspace repeats the company and user ids given at the top level.
Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    Json orders = Json::array();
    Json records = Json::array();
    const Instant first = *Instant::fromLocalFields(2026, 1, 5, 7);
    for (int i = 0; i < appointmentCount; ++i) {
        Order order;
        order.id = QStringLiteral("order-%1").arg(i, 4, 10, QLatin1Char('0'));
        order.number = QStringLiteral("PW/%1/2026").arg(i + 1);
        order.itemName = QString::fromUtf8(items[i % 5]);
        order.quantity = 1 + i % 7;
        order.isInternal = true;
        orders.push_back(order.toJson());
        InstallationAppointment appointment;
        appointment.orderId = order.id;
        appointment.customerName = QStringLiteral("Klient %1").arg(i);
        appointment.address = QStringLiteral("ul. Polna %1, Łódź").arg(i % 90 + 1);
        appointment.phone = QStringLiteral("600 %1").arg(100000 + i);
        appointment.crew = QString::fromUtf8(crews[i % 4]);
        // Starts lie three hours apart and each visit lasts four, so neighbours overlap by an
        // hour. The series runs for about 250 days from 5 January, so the fixture's fixed noon of
        // 5 March falls inside it: appointment 473 starts 1,419 hours in, at 10:00 that day, and
        // ends at 14:00, while those from 474 on are still ahead.
        appointment.start = first.addSecs(qint64(i) * 3 * 3600);
        appointment.end = appointment.start.addSecs(4 * 3600);
        // Crew and status both follow i % 4, so they are tied: every appointment without a crew
        // has status 3. A change to one cycle alone changes which combinations the filters and the
        // search meet.
        appointment.status = InstallationStatus(i % 4);
        appointment.revision = 1;
        records.push_back(appointment.toJson());
    }
    data["orders"] = orders;
    data["installationsWorkspace"] =
        Json{{"company", data["companyId"]}, {"principal", "user-1"}, {"records", records}, {"outbox", Json::array()}};
    return data;
}

// Member order matters: the store is declared after its folder, so it is destroyed first and its
// data file's folder outlives it. The destructor disposes of the store before either goes.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    Fixture()
    {
        // The clock is set before the store opens, so everything that reads Clock sees the same
        // moment on every run, and the share of past and coming appointments doesn't drift with
        // the calendar.
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 5, 12));
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
    }
    ~Fixture() { store->dispose(); }

    // The event pass after show() handles the layout and paint events already posted, so a caller
    // that times open() measures a drawn page. The caller owns the page and must destroy it before
    // the fixture's store, which the page gets by reference.
    std::unique_ptr<InstallationsScreen> open() const
    {
        auto page = std::make_unique<InstallationsScreen>(*store, std::function<void()>());
        page->resize(1280, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenInstallationsPage(benchmark::State& state)
{
    Fixture& f = fixture();
    int shown = 0;
    for (auto _ : state) {
        std::unique_ptr<InstallationsScreen> page = f.open();
        shown = int(page->view().shown.size());
        // Destroying the page and handling the events this leaves behind stay out of the opening
        // time, and the next iteration starts with no earlier page alive.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["passing"] = shown;
}
BENCHMARK(BM_OpenInstallationsPage)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInInstallationSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<InstallationsScreen> page = f.open();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("installation-search"));
    // Each query differs from the one before, also when the cycle wraps from the empty text to
    // "e". This matters because QLineEdit reports no change when it is set to the text it already
    // holds. The "passing" counter belongs to the last query run: after 10 iterations that is the
    // empty one.
    const QString queries[] = {QStringLiteral("e"), QStringLiteral("ek"), QStringLiteral("ekipa t"),
                               QStringLiteral("pw/19"), QString()};
    int turn = 0;
    int shown = 0;
    for (auto _ : state) {
        search->setText(queries[turn++ % 5]);
        QCoreApplication::processEvents();
        shown = int(page->view().shown.size());
    }
    state.counters["passing"] = shown;
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInInstallationSearch)->Unit(benchmark::kMillisecond);

void BM_InstallationFilterChange(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<InstallationsScreen> page = f.open();
    // Neighbouring chips differ, also from the last back to the first, so each click after the
    // first asks for another filter. The names must match the page's object names, as findChild
    // looks them up at run time.
    QPushButton* chips[] = {page->findChild<QPushButton*>(QStringLiteral("installation-filter-all")),
                            page->findChild<QPushButton*>(QStringLiteral("installation-filter-done")),
                            page->findChild<QPushButton*>(QStringLiteral("installation-filter-today")),
                            page->findChild<QPushButton*>(QStringLiteral("installation-filter-active"))};
    int turn = 0;
    for (auto _ : state) {
        chips[turn++ % 4]->click();
        QCoreApplication::processEvents();
    }
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_InstallationFilterChange)->Unit(benchmark::kMillisecond);

// The list's rule alone, without widgets: what a filter costs of the 5 ms.
void BM_BuildInstallationList(benchmark::State& state)
{
    Fixture& f = fixture();
    InstallationStore& installations = f.store->installationsWorkspace();
    const QList<InstallationAppointment> visible = installations.appointmentsForVisibleOrders();
    // Made outside the loop, so only buildInstallationList is timed. The map holds pointers, so
    // the orders must stay in place while the loop runs.
    const QHash<QString, const Order*> orders = ordersById(f.store->data().orders);
    InstallationListFilter filter;
    filter.key = QStringLiteral("all");
    // The same text as the third query of the keystroke benchmark, which lets the two figures be
    // set side by side.
    filter.search = QStringLiteral("ekipa t");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildInstallationList(visible, orders, filter, Clock::nowUtc()));
    state.counters["appointments"] = double(visible.size());
}
BENCHMARK(BM_BuildInstallationList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
