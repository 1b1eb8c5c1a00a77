// The release review "Co blokuje zlecenia?" and the task page "Zadania zespołu" over 10,000 orders, widgets included
// (offscreen): each must open well within a tenth of a second, and a keystroke in either search must answer within
// 5 ms.

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "support/RunTask.h"

#include "base/Clock.h"
#include "orders/ui/tasks/TeamTasksScreen.h"
#include "orders/ui/workorg/ReleaseReviewScreen.h"
#include "production/TeamTaskList.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderAssignment.h"
#include "records/OrderWorkspace.h"
#include "records/Powder.h"
#include "store/AppStore.h"
#include "tracking/ReleaseReview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

// With 400 customers and ids taken as i % customerCount, each customer gets exactly 25 orders.
constexpr int orderCount = 10000;
constexpr int customerCount = 400;

// Both arrays hold five entries, and the generator indexes them with % 5 or a loop to 5. Colour i
// also belongs to powder-i, so an order's colour and its reserved powder agree: order 7 gets
// colours[2], RAL 6005, and powder-2.
const char* const items[] = {"Brama przesuwna", "Przęsła ogrodzenia", "Balustrada", "Felgi aluminiowe", "Wiata"};
const char* const colours[] = {"RAL 7016", "RAL 9005", "RAL 6005", "RAL 9006", "RAL 8017"};

// Builds the whole data set from the running index alone, so every run measures the same records.
// Dates hang on Clock::nowUtc(), so the clock has to be fixed before this is called. The moduli
// differ on purpose of coverage: gaps in area, price and due date fall on different orders and
// combine only now and then, as on order 0.
Json workshop()
{
    Json data = Json::object();
    data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    data["powderKgPerM2"] = 0.25;
    Json powders = Json::array();
    for (int i = 0; i < 5; ++i) {
        Powder powder;
        powder.id = QStringLiteral("powder-%1").arg(i);
        powder.name = QStringLiteral("Farba %1").arg(QString::fromUtf8(colours[i]));
        powder.ralColor = QString::fromUtf8(colours[i]);
        powder.quantityKg = i == 1 ? 5.0 : 500.0; // one paint falls short
        powder.minimumKg = 2.0;
        powders.push_back(powder.toJson());
    }
    data["powders"] = powders;
    Json customers = Json::array();
    for (int i = 0; i < customerCount; ++i) {
        Customer customer;
        customer.id = QStringLiteral("customer-%1").arg(i);
        customer.name = QStringLiteral("Klient %1 Kowalski").arg(i);
        customers.push_back(customer.toJson());
    }
    data["customers"] = customers;
    Json orders = Json::array();
    Json assignments = Json::array();
    Json workspaces = Json::array();
    // Read once, so all the dates below are offsets from one instant.
    const Instant now = Clock::nowUtc();
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        // Ids count from 0 and numbers from 1, both padded to five digits: i = 999 gives
        // order-00999 and ZL/2026/01000. The query "zl/2026/01" is thus the start of 1000 numbers,
        // 01000 to 01999.
        order.id = QStringLiteral("order-%1").arg(i, 5, 10, QLatin1Char('0'));
        order.number = QStringLiteral("ZL/2026/%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        order.customerId = QStringLiteral("customer-%1").arg(i % customerCount);
        order.itemName = QString::fromUtf8(items[i % 5]);
        order.quantity = 1 + i % 6;
        // Every 23rd order has no area; the others run from 2 to 10 m².
        order.areaM2 = i % 23 == 0 ? 0.0 : 2.0 + i % 9;
        order.ralColor = QString::fromUtf8(colours[i % 5]);
        // Each order arrived an hour before the previous one, so order 24 is a day old and the
        // last is about 416 days old.
        order.receivedAt = now.addSecs(-qint64(i) * 3600).toLocal();
        // Every seventh order has no due date. The rest fall between 20 days ago and 39 days
        // ahead: order 1 is 19 days late, order 20 is due now and order 59 is due in 39 days. The
        // subtraction is done in int, so it can go negative before the cast.
        if (i % 7 != 0)
            order.dueAt = now.addSecs(qint64(i % 60 - 20) * 86400).toLocal();
        // Cycles through the enumeration's values 0, 1 and 2; the cast relies on these being valid
        // statuses.
        order.status = OrderStatus(i % 3);
        order.paintingPricePerM2 = i % 11 == 0 ? 0.0 : 60.0;
        order.reservedPowderId = QStringLiteral("powder-%1").arg(i % 5);
        // The single item repeats the order's own quantity, area and colour, so the two levels
        // agree whichever one a rule reads.
        OrderItem item;
        item.id = order.id + QStringLiteral("-1");
        item.name = order.itemName;
        item.quantity = order.quantity;
        item.areaM2 = order.areaM2;
        item.ralColor = order.ralColor;
        order.items = {item};
        orders.push_back(order.toJson());
        // A third of the orders is assigned. Odd multiples of 3 (3, 9, 15) go to user-1, the
        // member named above, and even ones (0, 6, 12) to user-2, which gives 1667 each. As the
        // status also follows i % 3, all assigned orders have status value 0.
        if (i % 3 == 0)
            assignments.push_back(OrderAssignment{order.id, i % 2 ? QStringLiteral("user-1") : QStringLiteral("user-2"),
                                                  QStringLiteral("Tomasz Lis"), now.toLocal()}
                                      .toJson());
        // One order in five has a workspace: 0, 10, 20 are on hold with a reason, while 5, 15, 25
        // are running without one. That makes 1000 of each.
        if (i % 5 == 0) {
            OrderWorkspace workspace;
            workspace.orderId = order.id;
            workspace.workStatus = i % 10 == 0 ? WorkProgress::hold : WorkProgress::running;
            workspace.holdReason = i % 10 == 0 ? QStringLiteral("Czeka na klienta") : QString();
            workspace.location = QStringLiteral("Regał %1").arg(i % 12);
            workspace.revision = 1;
            workspaces.push_back(workspace.toJson());
        }
    }
    data["orders"] = orders;
    data["orderAssignments"] = assignments;
    data["orderWorkspace"] = workspaces;
    data["orderReleasePolicy"] = Json{{"require_quality", true}};
    return data;
}

// Members are destroyed in reverse order, so the window goes first, then the store, and the
// temporary directory with the data file last. Screens opened from here refer to the store and
// must be gone before it is.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;
    QWidget window;

    Fixture()
    {
        // Must come before workshop(), which derives its dates from the clock. Noon is given in
        // local fields, so the local date is the same in any time zone.
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
        window.resize(1280, 900);
        // A child widget becomes visible only once its parent is shown, so the window has to be up
        // before openReview() adds a screen to it.
        window.show();
    }
    ~Fixture() { store->dispose(); }

    // Creates the page as a child of the window and runs the event loop once, so pending layout
    // and paint events count as part of opening. The caller owns the page; deleting it also takes
    // it out of the window's children.
    std::unique_ptr<ReleaseReviewScreen> openReview()
    {
        auto review = std::make_unique<ReleaseReviewScreen>(*store, WorkOrganizationServices{}, &window);
        review->show();
        QCoreApplication::processEvents();
        return review;
    }

    // Unlike the review, this page has no parent and is a top-level window, so it sets the 1280 by
    // 900 size itself.
    std::unique_ptr<TeamTasksScreen> openTasks() const
    {
        auto tasks = std::make_unique<TeamTasksScreen>(*store, ContactServices{}, OrderCardActionsWiring{});
        tasks->resize(1280, 900);
        tasks->show();
        QCoreApplication::processEvents();
        return tasks;
    }
};

// The benchmarks call this before their timed loop, which keeps the cost of building the data out
// of the results.
Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

// Neighbouring entries differ, also from last to first, because QLineEdit signals no change when
// it is given the text it already holds. The empty entry brings back the full list once a round.
// The benchmarks step through with % 5, so a changed length must be changed there too.
const QString reviewQueries[] = {QStringLiteral("w"), QStringLiteral("ws"), QStringLiteral("wstrzym"),
                                 QStringLiteral("zl/2026/01"), QString()};
// Mixes broad and narrow searches: "klient 12" begins the names of customers 12 and 120 to 129,
// which have 275 orders, and "ral 70" fits only RAL 7016, the colour of 2000 orders.
const QString taskQueries[] = {QStringLiteral("k"), QStringLiteral("kl"), QStringLiteral("klient 12"),
                               QStringLiteral("ral 70"), QString()};

void BM_OpenReleaseReview(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype listed = 0;
    for (auto _ : state) {
        std::unique_ptr<ReleaseReviewScreen> review = f.openReview();
        listed = review->shown().size();
        // Teardown and the events it leaves behind are kept out of the timing, and are finished
        // before the next page opens.
        state.PauseTiming();
        review.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_OpenReleaseReview)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInReleaseReviewSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<ReleaseReviewScreen> review = f.openReview();
    // The field is found by its object name, which must match the one the screen sets; findChild
    // gives null for an unknown name.
    auto* search = review->findChild<QLineEdit*>(QStringLiteral("order-blockers-search"));
    int turn = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        search->setText(reviewQueries[turn++ % 5]);
        // Runs the events the new text has queued, so a keystroke's time includes its repaint.
        QCoreApplication::processEvents();
        listed = review->shown().size();
    }
    state.counters["listed"] = double(listed);
    // Deleting the page by hand, not at scope end, lets the next line clear its leftover events
    // before another benchmark starts.
    review.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInReleaseReviewSearch)->Unit(benchmark::kMillisecond);

void BM_OpenTeamTasks(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype listed = 0;
    for (auto _ : state) {
        std::unique_ptr<TeamTasksScreen> tasks = f.openTasks();
        listed = tasks->tasks().size();
        state.PauseTiming();
        tasks.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_OpenTeamTasks)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInTeamTaskSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    // Opened once outside the loop, so only the keystrokes are timed.
    std::unique_ptr<TeamTasksScreen> tasks = f.openTasks();
    auto* search = tasks->findChild<QLineEdit*>(QStringLiteral("task-search"));
    int turn = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        search->setText(taskQueries[turn++ % 5]);
        QCoreApplication::processEvents();
        listed = tasks->tasks().size();
    }
    state.counters["listed"] = double(listed);
    tasks.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_KeystrokeInTeamTaskSearch)->Unit(benchmark::kMillisecond);

// The rules alone, without widgets: what each page's recomputation at a change of the store costs.
void BM_OrdersNeedingAttention(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ordersNeedingAttention(*f.store));
}
BENCHMARK(BM_OrdersNeedingAttention)->Unit(benchmark::kMillisecond);

void BM_TeamTaskListRebuild(benchmark::State& state)
{
    Fixture& f = fixture();
    // Kept across iterations, so all but the first rebuild work on a list that is already filled.
    // The time includes one match with the default filter.
    TeamTaskList list;
    for (auto _ : state) {
        list.rebuild(*f.store);
        benchmark::DoNotOptimize(list.matching(TeamTaskFilter{}));
    }
}
BENCHMARK(BM_TeamTaskListRebuild)->Unit(benchmark::kMillisecond);

// A keystroke's search alone, without widgets: what each search costs of the 5 ms.
void BM_ReleaseReviewSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    ReleaseReviewList list;
    // Rebuilt before the loop, so the loop times matching alone.
    list.rebuild(*f.store);
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.matching(reviewQueries[turn++ % 5]));
    // Counts the entries searched, not those the last query matched.
    state.counters["entries"] = double(list.size());
}
BENCHMARK(BM_ReleaseReviewSearch)->Unit(benchmark::kMillisecond);

void BM_TeamTaskSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    TeamTaskList list;
    list.rebuild(*f.store);
    // One filter serves all iterations and only its text changes; the status is set to "all" so
    // that it is the text that narrows the list.
    TeamTaskFilter filter;
    filter.statusFilter = QStringLiteral("all");
    int turn = 0;
    for (auto _ : state) {
        filter.searchText = taskQueries[turn++ % 5];
        benchmark::DoNotOptimize(list.matching(filter));
    }
}
BENCHMARK(BM_TeamTaskSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
