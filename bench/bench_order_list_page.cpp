// Opening the "Zlecenia" page and searching on it with 10,000 orders in the store, widgets included (offscreen):
// the page must show its first 50 cards well inside a tenth of a second. The opening is timed until the page painted
// the frame it then keeps showing: its saved view known (the view file is read on a worker) and every render it asked
// for painted, which is what the user waits for.
// A keystroke is timed right after a change in the store (one order's stage), with the store change's own handling
// beside it.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "support/RunTask.h"

#include "orders/ui/list/OrderListScreen.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "store/AppStore.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

namespace {

using namespace tinctoria;

constexpr int orderCount = 10000;
constexpr int customerCount = 800;

const char* const surnames[] = {"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Zieliński"};
const char* const elements[] = {"Brama przesuwna", "Furtka", "Balustrada", "Felga 17\"", "Panel", "Konstrukcja"};
const char* const colours[] = {"RAL 9005", "RAL 7016", "RAL 9016", "RAL 8017", "RAL 6005", "RAL 3020"};

Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    data["canViewPrices"] = true;
    data["canEditOrders"] = true;
    Json customers = Json::array();
    for (int i = 0; i < customerCount; ++i) {
        Customer customer;
        customer.id = QStringLiteral("customer-%1").arg(i);
        customer.name = QString::fromUtf8(surnames[i % 7]) + QStringLiteral(" %1").arg(i);
        customer.phone = QStringLiteral("600 %1").arg(100000 + i);
        customers.push_back(customer.toJson());
    }
    data["customers"] = customers;
    const qint64 now = Clock::nowUtc().microsSinceEpoch();
    Json orders = Json::array();
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QStringLiteral("order-%1").arg(i);
        order.number = QStringLiteral("ZL/2026/%1").arg(i, 5, 10, QLatin1Char('0'));
        order.customerId = QStringLiteral("customer-%1").arg(i % customerCount);
        order.itemName = QString::fromUtf8(elements[i % 6]);
        order.quantity = 1 + i % 4;
        order.areaM2 = 1.5 + i % 7;
        order.ralColor = QString::fromUtf8(colours[i % 6]);
        order.receivedAt = Instant::fromMicrosSinceEpoch(now - qint64(i) * 3600000000LL, true);
        if (i % 5 != 0)
            order.dueAt = Instant::fromMicrosSinceEpoch(now + qint64(i % 40 - 20) * 86400000000LL, false);
        order.revenueGross = 100.0 + i % 900;
        order.paintingPricePerM2 = 60.0;
        order.isInternal = i % 23 == 0;
        order.status = OrderStatus(i % 3);
        OrderItem item;
        item.id = order.id + QStringLiteral("-1");
        item.name = order.itemName;
        item.quantity = order.quantity;
        item.areaM2 = order.areaM2;
        item.ralColor = order.ralColor;
        order.items = {item};
        orders.push_back(order.toJson());
    }
    data["orders"] = orders;
    return data;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;
    std::shared_ptr<OrderListViewStore> views;

    Fixture()
    {
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
        const QString folder = dir.filePath(QStringLiteral("support"));
        views = std::make_shared<OrderListViewStore>([folder] { return folder; });
    }
    ~Fixture() { store->dispose(); }

    std::unique_ptr<OrderListScreen> open()
    {
        auto page = std::make_unique<OrderListScreen>(*store, false, OrderListScreenServices{views, {}});
        page->resize(1280, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    struct Opening {
        double seconds = 0;    // until the page painted the frame it then keeps showing
        double cpuSeconds = 0; // of this thread's own work until then
    };

    // Opens the page and runs the event loop until it has settled (its view known, nothing left to render or paint).
    Opening openToSettledFrame(std::unique_ptr<OrderListScreen>& page)
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = threadCpuNs();
        page = std::make_unique<OrderListScreen>(*store, false, OrderListScreenServices{views, {}});
        PaintClock paints(*page, clock);
        page->resize(1280, 900);
        page->show();
        const auto settled = [&] {
            return !page->state().loading() && !page->state().hasPendingNotification()
                   && !store->hasPendingNotification() && paints.lastNs > 0;
        };
        while (!settled() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // A render asked for in the last turn paints in the next ones.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return {double(paints.lastNs) / 1e9, double(paints.lastCpuNs - cpuStart) / 1e9};
    }

    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

private:
    // The time of the page's latest paint.
    struct PaintClock : QObject {
        PaintClock(OrderListScreen& page, const QElapsedTimer& clock)
            : m_page(page)
            , m_clock(clock)
        {
            page.installEventFilter(this);
        }
        ~PaintClock() override { m_page.removeEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == &m_page && event->type() == QEvent::Paint) {
                lastNs = m_clock.nsecsElapsed();
                lastCpuNs = threadCpuNs();
            }
            return false;
        }
        OrderListScreen& m_page;
        const QElapsedTimer& m_clock;
        qint64 lastNs = 0;
        qint64 lastCpuNs = 0;
    };
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_OpenOrdersPage(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype cards = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<OrderListScreen> page;
        const Fixture::Opening opening = f.openToSettledFrame(page);
        state.SetIterationTime(opening.seconds);
        cpuSeconds += opening.cpuSeconds;
        cards = page->cards().size();
        page.reset();
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(cards);
    // The UI thread's own time until the frame, without the time it waited for a processor.
    state.counters["cpu_to_frame_ms"] = state.iterations() ? cpuSeconds * 1000.0 / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_OpenOrdersPage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SearchOnOrdersPage(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<OrderListScreen> page = f.open();
    test::waitUntil([&] { return !page->state().loading(); });
    const QString queries[] = {QStringLiteral("kowal"), QStringLiteral("brama"), QStringLiteral("ral 70")};
    int turn = 0;
    qsizetype cards = 0;
    for (auto _ : state) {
        page->state().applyFilter(OrderListFilter{}.copyWith({.query = queries[turn++ % 3]}));
        QCoreApplication::processEvents();
        cards = page->cards().size();
    }
    state.counters["cards"] = double(cards);
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SearchOnOrdersPage)->Unit(benchmark::kMillisecond);

// While the user searches, one order changes its stage (as a colleague's change arrives); then the next keystroke.
// The time is the keystroke's; store_change_ms is what the page spent on the change itself.
void BM_KeystrokeAfterStoreChange(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<OrderListScreen> page = f.open();
    test::waitUntil([&] { return !page->state().loading(); });
    page->state().applyFilter(OrderListFilter{}.copyWith({.query = QStringLiteral("kowal")}));
    QCoreApplication::processEvents();
    const QString queries[] = {QStringLiteral("kowals"), QStringLiteral("kowal")};
    int turn = 0;
    double storeChangeNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const Order order = f.store->data().orders.at(1 + 3 * (turn % 100));
        const OrderStatus target =
            order.status == OrderStatus::accepted ? OrderStatus::collected : OrderStatus::accepted;
        const std::optional<QString> refused = test::runTask(f.store->setOrderStatus(order, target));
        if (refused) {
            state.SkipWithError(refused->toStdString().c_str());
            break;
        }
        QElapsedTimer change;
        change.start();
        test::waitUntil([&] { return !f.store->hasPendingNotification(); });
        QCoreApplication::processEvents();
        storeChangeNs += double(change.nsecsElapsed());
        state.ResumeTiming();
        page->state().applyFilter(OrderListFilter{}.copyWith({.query = queries[turn++ % 2]}));
        QCoreApplication::processEvents();
    }
    state.counters["store_change_ms"] = state.iterations() ? storeChangeNs / 1e6 / double(state.iterations()) : 0.0;
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeAfterStoreChange)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
