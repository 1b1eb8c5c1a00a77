// Opening the "Zlecenia" page and searching on it with 10,000 orders in the store, widgets included (offscreen):
// the page must show its first 50 cards well inside a tenth of a second. The opening is timed until the page painted
// the frame it then keeps showing: its saved view known (the view file is read on a worker) and every render it asked
// for painted, which is what the user waits for.
// A keystroke is timed right after a change in the store (one order's stage), with the store change's own handling
// beside it. Every figure is taken to the frame that shows the outcome (see SettledFrame.h).

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "SettledFrame.h"
#include "support/RunTask.h"

#include "orders/ui/list/OrderListScreen.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "store/AppStore.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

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

    // When the store last announced a change, by the monotonic and the UI thread's processor clock: connected
    // before any page, so it runs before the page hears of the change.
    qint64 changedAtNs = 0;
    qint64 changedAtCpuNs = 0;

    Fixture()
    {
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
        const QString folder = dir.filePath(QStringLiteral("support"));
        views = std::make_shared<OrderListViewStore>([folder] { return folder; });
        QObject::connect(store.get(), &StoreBase::changed, store.get(), [this] {
            changedAtNs = bench::SettledFrame::monotonicNs();
            changedAtCpuNs = bench::SettledFrame::threadCpuNs();
        });
    }
    ~Fixture() { store->dispose(); }

    std::unique_ptr<OrderListScreen> open()
    {
        auto page = std::make_unique<OrderListScreen>(*store, false, OrderListScreenServices{views, {}});
        page->resize(1280, 900);
        page->show();
        return page;
    }

    // The page has settled once its saved view is known and nothing is left to render.
    bool settled(const std::unique_ptr<OrderListScreen>& page) const
    {
        return page && !page->state().loading() && !page->state().hasPendingNotification()
               && !store->hasPendingNotification();
    }

    std::unique_ptr<OrderListScreen> openSettled()
    {
        std::unique_ptr<OrderListScreen> page;
        bench::SettledFrame::measure([&] { page = open(); }, [&] { return settled(page); });
        return page;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

QCoro::Task<void> changeStage(AppStore& store, Order order, OrderStatus target, bool& done,
                              std::optional<QString>& refused)
{
    QCoro::Task<std::optional<QString>> change = store.setOrderStatus(std::move(order), target);
    refused = co_await std::move(change);
    done = true;
}

void BM_OpenOrdersPage(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<OrderListScreen> page;
    double cpuSeconds = 0;
    for (auto _ : state) {
        page.reset();
        QCoreApplication::processEvents();
        const bench::SettledFrame::Timing opening =
            bench::SettledFrame::measure([&] { page = f.open(); }, [&] { return f.settled(page); });
        state.SetIterationTime(opening.seconds);
        cpuSeconds += opening.cpuSeconds;
    }
    state.counters["cards"] = page ? double(page->cards().size()) : 0.0;
    // The UI thread's own time until the frame, without the time it waited for a processor.
    state.counters["cpu_to_frame_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_OpenOrdersPage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SearchOnOrdersPage(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<OrderListScreen> page = f.openSettled();
    // The view saved by an earlier run may hold the first query already.
    bench::SettledFrame::measure([&] { page->state().applyFilter(OrderListFilter{}); }, {}, false);
    const QString queries[] = {QStringLiteral("kowal"), QStringLiteral("brama"), QStringLiteral("ral 70")};
    int turn = 0;
    bench::SettledFrame::timeIterations(
        state, [&] { page->state().applyFilter(OrderListFilter{}.copyWith({.query = queries[turn++ % 3]})); });
    state.counters["cards"] = double(page->cards().size());
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SearchOnOrdersPage)->Unit(benchmark::kMillisecond)->UseManualTime();

// While the user searches, one order changes its stage (as a colleague's change arrives); then the next keystroke.
// The time is the keystroke's; store_change_ms is what the page spent on the change itself, to its frame too.
void BM_KeystrokeAfterStoreChange(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<OrderListScreen> page = f.openSettled();
    bench::SettledFrame::measure(
        [&] { page->state().applyFilter(OrderListFilter{}.copyWith({.query = QStringLiteral("kowal")})); }, {}, false);
    const QString queries[] = {QStringLiteral("kowals"), QStringLiteral("kowal")};
    int turn = 0;
    double storeChangeSeconds = 0.0;
    double storeChangeCpuSeconds = 0.0;
    bench::SettledFrame::timeIterations(
        state, [&] { page->state().applyFilter(OrderListFilter{}.copyWith({.query = queries[turn++ % 2]})); },
        [&] {
            const Order order = f.store->data().orders.at(1 + 3 * (turn % 100));
            const OrderStatus target =
                order.status == OrderStatus::accepted ? OrderStatus::collected : OrderStatus::accepted;
            // From the store's announcement of the change to the page's frame after it.
            bool done = false;
            std::optional<QString> refused;
            std::optional<QCoro::Task<void>> changing;
            const bench::SettledFrame::Timing change = bench::SettledFrame::measure(
                [&] { changing.emplace(changeStage(*f.store, order, target, done, refused)); },
                [&] { return done && f.settled(page); }, false);
            if (refused)
                state.SkipWithError(refused->toStdString().c_str());
            storeChangeSeconds += double(change.endMonotonicNs - f.changedAtNs) / 1e9;
            storeChangeCpuSeconds += double(change.endThreadCpuNs - f.changedAtCpuNs) / 1e9;
        });
    state.counters["store_change_ms"] =
        benchmark::Counter(storeChangeSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["store_change_cpu_ms"] =
        benchmark::Counter(storeChangeCpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    page.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeAfterStoreChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
