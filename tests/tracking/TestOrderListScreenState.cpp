/*
 * Drives the state behind the order list page through a real store and real view files in a
 * temporary folder, and checks what it shows and what it writes. The fixture loads company data
 * into the store, a test may place a view file for a scope, and the state is then started and
 * loads that file in the background. Since loads and writes finish later, tests poll with
 * waitUntil before they look at results. Tests about timing put a named pipe where the view file
 * would be, which holds the load open for as long as they need. View files have to be in place
 * before the state starts.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "support/OrdersFixture.h"
#include "sync/FileError.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tinctoria {
namespace {

using test::gateOrder;
using test::runTask;
using test::waitUntil;

// Expected when the load itself throws, as it does without a support folder. A view that merely
// cannot be read gives no message.
const QString loadFailed = QStringLiteral("Nie odczytano zapisanych filtrów. Możesz nadal filtrować zlecenia.");
const QString saveFailed = QStringLiteral("Filtry działają w tej sesji, ale nie udało się zapisać ich na urządzeniu.");

// A view file that answers only when the test says so: a named pipe that the load opens and reads, and that a
// helper thread fills on release. The pipe's name is removed as soon as the load has it open, so the write that
// follows finds no file and makes a regular one.
class SlowViewFile {
public:
    // The pipe must exist before the state under test starts, or the load would find no file and
    // end at once. mkfifo does not create parent folders, so the folder is made first.
    explicit SlowViewFile(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkfifo(m_path.constData(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        // The future is taken here, on the constructing thread, and moved into the closure; feed
        // takes it by value, so the lambda has to be mutable to move it on.
        m_thread = std::thread([this, go = m_go.get_future()]() mutable { feed(std::move(go)); });
    }
    // A test that stops at a failed assertion may not have released the pipe. The helper would
    // then wait on its future for good and join would hang, so empty content is sent first.
    ~SlowViewFile()
    {
        if (!m_released)
            release({});
        m_thread.join();
    }
    SlowViewFile(const SlowViewFile&) = delete;
    SlowViewFile& operator=(const SlowViewFile&) = delete;

    // A load has opened the file and waits for its content.
    bool opened() const { return m_opened; }
    // May be called once per object, since a promise accepts one value. Calling it before the load
    // has opened the pipe is fine: the promise holds the content until feed asks for it.
    void release(const QByteArray& content)
    {
        m_released = true;
        m_go.set_value(content);
    }

private:
    void feed(std::future<QByteArray> go)
    {
        // Opening a pipe for writing with O_NONBLOCK fails while no reader has it open, so the
        // first success means that the load is there. The attempt is repeated every 2 ms and given
        // up after 20 seconds, which lets the destructor join even when no load comes.
        int fd = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        ::unlink(m_path.constData());
        // Set after the unlink, so a test that has seen opened() can look at the path without
        // running into the pipe: it finds no file until the state writes one.
        m_opened = true;
        const QByteArray content = go.get();
        // With empty content nothing is written, and closing the descriptor gives the reader an
        // immediate end of file. With content, the close is what tells the reader that it has
        // everything.
        if (!content.isEmpty() && ::write(fd, content.constData(), size_t(content.size())) < 0)
            ADD_FAILURE() << "could not feed the view file";
        ::close(fd);
    }

    QByteArray m_path;
    std::promise<QByteArray> m_go;
    // Atomic because the helper thread sets it while the test thread polls it. m_released needs no
    // such care, as it is touched on the test's thread alone.
    std::atomic<bool> m_opened{false};
    bool m_released = false;
    std::thread m_thread;
};

// Each name also becomes the query of its saved filter, and those filters sort by oldest whatever
// the view's own sort is.
OrderListView viewWith(const QString& query, OrderListSort sort, const QStringList& savedNames)
{
    OrderListView view;
    view.sort = sort;
    view.filter.query = query;
    for (const QString& name : savedNames)
        view.saved.append(SavedOrderFilter{name, OrderListFilter().copyWith({.query = name}), OrderListSort::oldest});
    return view;
}

QStringList namesOf(const QList<SavedOrderFilter>& saved)
{
    QStringList names;
    for (const SavedOrderFilter& entry : saved)
        names.append(entry.name);
    return names;
}

// Adds a temporary support folder and a view store on top of OrdersFixture, and owns the state
// that most tests start.
class TestOrderListScreenState : public test::OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        ASSERT_TRUE(m_support.isValid());
        load(ownerData());
    }
    // The state is disposed and destroyed first, so that results arriving during the drain no
    // longer reach it. The drain relies on the view store finishing earlier writes before a later
    // load returns. A test that builds its own state has to dispose it itself.
    void TearDown() override
    {
        if (m_state)
            m_state->dispose();
        m_state.reset();
        // Writes still queued would land in a folder that is about to go.
        runTask(m_views.load(QStringLiteral("drain")));
        test::processPendingEvents();
    }

    // Sets the user id that scopeOf("user-1") expects.
    Json ownerData() const
    {
        Json data = baseData();
        data["memberUserId"] = "user-1";
        return data;
    }
    // Differs from ownerData in role and price right but not in company or user, so switching
    // between the two keeps the scope.
    Json workerData() const
    {
        Json data = ownerData();
        data["memberRole"] = "worker";
        data["canViewPrices"] = false;
        return data;
    }

    // Spells the scope out independently of scopeFor: company, user and own-production flag joined
    // by bars, for example company, then "|user-1", then "|false" for the ordinary page.
    QString scopeOf(const char* user, bool own = false) const
    {
        return test::companyA + QLatin1Char('|') + QLatin1String(user)
               + (own ? QStringLiteral("|true") : QStringLiteral("|false"));
    }
    QString viewFile(const QString& scope) const { return m_views.fileForScope(scope); }
    void writeView(const QString& scope, const OrderListView& view) const
    {
        writeFile(viewFile(scope), OrderListViewStore::fileContent(scope, view));
    }
    // Reads the file directly, past the view store, so it shows what has really been written. No
    // content yet gives nullopt, which lets tests wait for the first write.
    std::optional<OrderListView> viewOnDisk(const QString& scope) const
    {
        const QByteArray bytes = readFile(viewFile(scope));
        if (bytes.isEmpty())
            return std::nullopt;
        return OrderListView::fromJson(json::parse(bytes));
    }

    // The fixture keeps the state; the returned reference is good until TearDown or another
    // startState call.
    OrderListScreenState& startState(bool ownProduction = false)
    {
        m_state = std::make_unique<OrderListScreenState>(*m_store, m_views, ownProduction);
        m_state->start();
        return *m_state;
    }
    bool settled()
    {
        return waitUntil([this] { return !m_state->loading(); });
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // state goes before the view store it refers to, and the store before the folder its callback
    // asks for.
    QTemporaryDir m_support;
    OrderListViewStore m_views{[this] { return m_support.path(); }};
    std::unique_ptr<OrderListScreenState> m_state;
};

TEST_F(TestOrderListScreenState, LoadsTheSavedViewOfItsScope)
{
    writeView(scopeOf("user-1"), viewWith(QStringLiteral("felga"), OrderListSort::oldest, {QStringLiteral("Pilne")}));
    // This file differs from the first only in the last part of its scope. Its other query and
    // sort would show up below if the page picked the wrong one.
    writeView(scopeOf("user-1", true), viewWith(QStringLiteral("regał"), OrderListSort::newest, {}));
    OrderListScreenState& state = startState();
    EXPECT_EQ(state.scope(), scopeOf("user-1"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.filter().query, QStringLiteral("felga"));
    EXPECT_EQ(state.searchText(), QStringLiteral("felga"));
    EXPECT_EQ(state.sort(), OrderListSort::oldest);
    EXPECT_EQ(namesOf(state.savedFilters()), QStringList({QStringLiteral("Pilne")}));
    EXPECT_EQ(state.message(), std::nullopt);
}

TEST_F(TestOrderListScreenState, TypingDuringASlowLoadWinsAndIsSavedOnceTheLoadEnds)
{
    SlowViewFile file(viewFile(scopeOf("user-1")));
    OrderListScreenState& state = startState();
    // From here on the load is known to be in progress and stays so until release, so the edit
    // below surely falls inside it.
    ASSERT_TRUE(waitUntil([&] { return file.opened(); }));

    state.applyFilter(state.filter().copyWith({.query = QStringLiteral("brama")}));
    // The edit cannot be written yet, because the saved filters in the file are still unknown and
    // would be lost. It is remembered as a request instead.
    EXPECT_TRUE(state.saveRequested());
    EXPECT_EQ(viewOnDisk(scopeOf("user-1")), std::nullopt); // nothing written while loading

    file.release(OrderListViewStore::fileContent(
        scopeOf("user-1"),
        viewWith(QStringLiteral("felga"), OrderListSort::deadlineLatest, {QStringLiteral("Pilne")})));
    ASSERT_TRUE(settled());
    // The typed text and the sort the user had stay; the saved filters come from the file.
    EXPECT_EQ(state.filter().query, QStringLiteral("brama"));
    EXPECT_EQ(state.searchText(), QStringLiteral("brama"));
    EXPECT_EQ(state.sort(), OrderListSort::newest);
    EXPECT_EQ(namesOf(state.savedFilters()), QStringList({QStringLiteral("Pilne")}));
    EXPECT_FALSE(state.saveRequested());

    // The pipe's name is gone by now, so a file at this path can come only from the postponed
    // save. It must combine the typed query with the saved filters that were just loaded.
    ASSERT_TRUE(waitUntil([&] { return viewOnDisk(scopeOf("user-1")).has_value(); }));
    const OrderListView written = *viewOnDisk(scopeOf("user-1"));
    EXPECT_EQ(written.filter.query, QStringLiteral("brama"));
    EXPECT_EQ(written.sort, OrderListSort::newest);
    EXPECT_EQ(namesOf(written.saved), QStringList({QStringLiteral("Pilne")}));
}

TEST_F(TestOrderListScreenState, OnlyTheLatestLoadApplies)
{
    // One pipe per scope lets the test decide when each of the two loads ends.
    SlowViewFile first(viewFile(scopeOf("user-1")));
    SlowViewFile second(viewFile(scopeOf("user-2")));
    OrderListScreenState& state = startState();
    ASSERT_TRUE(waitUntil([&] { return first.opened(); }));

    // Another member signs in on this computer while the first view is still loading.
    Json data = ownerData();
    data["memberUserId"] = "user-2";
    load(data);
    // The scope has to change while the first load is still held open; otherwise its result would
    // not be outdated when it arrives.
    ASSERT_TRUE(waitUntil([&] { return state.scope() == scopeOf("user-2"); }));

    first.release(OrderListViewStore::fileContent(
        scopeOf("user-1"), viewWith(QStringLiteral("cudze"), OrderListSort::oldest, {QStringLiteral("Cudzy filtr")})));
    // The second load starts only once the first has ended; at that moment nothing of the first has been applied.
    ASSERT_TRUE(waitUntil([&] { return second.opened(); }));
    // Gives a late result of the first load the chance to be delivered, so the checks below would
    // notice if it were applied.
    test::processPendingEvents();
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.savedFilters().isEmpty());
    EXPECT_EQ(state.filter(), OrderListFilter());

    second.release(OrderListViewStore::fileContent(
        scopeOf("user-2"), viewWith(QStringLiteral("moje"), OrderListSort::deadlineSoonest, {QStringLiteral("Mój")})));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.filter().query, QStringLiteral("moje"));
    EXPECT_EQ(namesOf(state.savedFilters()), QStringList({QStringLiteral("Mój")}));
}

TEST_F(TestOrderListScreenState, ADisposedPageIgnoresItsLoad)
{
    SlowViewFile file(viewFile(scopeOf("user-1")));
    OrderListScreenState& state = startState();
    ASSERT_TRUE(waitUntil([&] { return file.opened(); }));
    // The spy is attached before dispose, so the count of zero at the end covers dispose itself as
    // well as the load that ends after it.
    QSignalSpy changes(&state, &StoreBase::changed);
    state.dispose();
    file.release(OrderListViewStore::fileContent(
        scopeOf("user-1"), viewWith(QStringLiteral("felga"), OrderListSort::oldest, {QStringLiteral("Pilne")})));
    // A load queued after it returns once the disposed page's load has ended.
    runTask(m_views.load(scopeOf("user-9")));
    test::processPendingEvents();
    EXPECT_TRUE(state.savedFilters().isEmpty());
    EXPECT_EQ(state.filter(), OrderListFilter());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(TestOrderListScreenState, AFailedWriteShowsAMessageUntilAWriteSucceeds)
{
    const QString blocked = m_support.filePath(QStringLiteral("order-list-views"));
    // A regular file under the folder's name makes it impossible to create the folder, so writes
    // fail while the support folder itself remains usable.
    writeFile(blocked, "a file where the folder should be");
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.message(), std::nullopt); // an unreadable view is just the default view

    state.applyFilter(state.filter().copyWith({.date = OrderDateFilter::today}));
    // Polling for the message is needed because the write fails in the background, after
    // applyFilter has returned.
    ASSERT_TRUE(waitUntil([&] { return state.message() == saveFailed; }));
    EXPECT_EQ(state.filter().date, OrderDateFilter::today); // still in force

    QFile::remove(blocked);
    // With the obstacle gone this write can create the folder. Its success is what clears the
    // message; removing the file alone changes nothing in the state.
    state.applyFilter(state.filter().copyWith({.date = OrderDateFilter::overdue}));
    ASSERT_TRUE(waitUntil([&] { return !state.message().has_value(); }));
    EXPECT_EQ(viewOnDisk(scopeOf("user-1"))->filter.date, OrderDateFilter::overdue);
}

TEST_F(TestOrderListScreenState, WithoutASupportFolderTheListStillFilters)
{
    // The callback throws, so the load fails outright, unlike a load that merely finds no readable
    // view. The list must still leave its loading phase.
    OrderListViewStore noFolder([]() -> QString {
        throw FileError(QStringLiteral("Nie można ustalić folderu danych aplikacji"), QString(), {});
    });
    // Built here because the fixture's state uses the fixture's view store. It is declared after
    // noFolder so that it is destroyed first, and it is disposed by hand below because TearDown
    // does not know it.
    OrderListScreenState state(*m_store, noFolder, false);
    state.start();
    ASSERT_TRUE(waitUntil([&] { return !state.loading(); }));
    EXPECT_EQ(state.message(), loadFailed);

    state.applyFilter(state.filter().copyWith({.query = QStringLiteral("felga")}));
    // The failed save replaces the load message that was showing until now.
    ASSERT_TRUE(waitUntil([&] { return state.message() == saveFailed; }));
    EXPECT_EQ(state.filter().query, QStringLiteral("felga"));
    state.dispose();
    test::processPendingEvents();
}

TEST_F(TestOrderListScreenState, SavesANamedFilterWithTheConditionsOfTheMoment)
{
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    state.applyFilter(OrderListFilter().copyWith({.status = OrderStatus::painted}), OrderListSort::deadlineSoonest);
    QSignalSpy notices(&state, &OrderListScreenState::notice);
    QStringList offeredNames;
    // Stands in for the name dialog. A coroutine lambda reaches its captures through the closure
    // object, so the closure must outlive the task; runTask finishes the task while prompt is
    // still in scope.
    const auto prompt = [&offeredNames](QStringList names) -> QCoro::Task<std::optional<QString>> {
        offeredNames = names;
        co_return QStringLiteral("Do odbioru");
    };
    // Taken before saving, because saving a named filter must raise the generation although the
    // conditions in force stay the same.
    const int generation = state.filterGeneration();
    runTask(state.saveCurrentFilter(prompt));
    EXPECT_TRUE(offeredNames.isEmpty());
    ASSERT_EQ(state.savedFilters().size(), 1);
    EXPECT_EQ(
        state.savedFilters().first(),
        (SavedOrderFilter{QStringLiteral("Do odbioru"), OrderListFilter().copyWith({.status = OrderStatus::painted}),
                          OrderListSort::deadlineSoonest}));
    EXPECT_GT(state.filterGeneration(), generation);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().first().toString(), QStringLiteral("Zapisano filtr „Do odbioru”."));
    ASSERT_TRUE(waitUntil([&] { return viewOnDisk(scopeOf("user-1"))->saved.size() == 1; }));

    // Cancelling the name adds nothing.
    const auto cancel = [](QStringList) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    runTask(state.saveCurrentFilter(cancel));
    EXPECT_EQ(state.savedFilters().size(), 1);

    // Applying it later replaces conditions and sort; deleting it removes exactly that entry and saves.
    state.applyFilter(OrderListFilter().copyWith({.query = QStringLiteral("x")}), OrderListSort::newest);
    state.applySavedFilter(0);
    EXPECT_EQ(state.filter().status, OrderStatus::painted);
    EXPECT_EQ(state.sort(), OrderListSort::deadlineSoonest);
    // The saved filter has no query, so the "x" must vanish from the search text too.
    EXPECT_EQ(state.searchText(), QString());
    state.deleteSavedFilter(0);
    EXPECT_TRUE(state.savedFilters().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return viewOnDisk(scopeOf("user-1"))->saved.isEmpty(); }));
}

TEST_F(TestOrderListScreenState, FiftySavedFiltersAreTheLimit)
{
    QStringList names;
    // Starting from 49 stored filters, one save reaches the limit of 50 and the next one has to be
    // refused.
    for (int i = 1; i <= 49; ++i)
        names.append(QStringLiteral("Filtr %1").arg(i));
    writeView(scopeOf("user-1"), viewWith(QString(), OrderListSort::newest, names));
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    QSignalSpy notices(&state, &OrderListScreenState::notice);
    int prompts = 0;
    const auto prompt = [&prompts](QStringList) -> QCoro::Task<std::optional<QString>> {
        ++prompts;
        co_return QStringLiteral("Pięćdziesiąty");
    };
    runTask(state.saveCurrentFilter(prompt));
    EXPECT_EQ(state.savedFilters().size(), 50);
    runTask(state.saveCurrentFilter(prompt));
    EXPECT_EQ(prompts, 1); // the limit opens no dialog
    EXPECT_EQ(state.savedFilters().size(), 50);
    // One notice comes from the save that succeeded, the other from the refusal.
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.last().first().toString(),
              QStringLiteral("Możesz zapisać do 50 filtrów. Usuń niepotrzebny filtr."));
}

TEST_F(TestOrderListScreenState, NothingIsNamedWhileLoading)
{
    SlowViewFile file(viewFile(scopeOf("user-1")));
    OrderListScreenState& state = startState();
    int prompts = 0;
    const auto prompt = [&prompts](QStringList) -> QCoro::Task<std::optional<QString>> {
        ++prompts;
        co_return QStringLiteral("Za wcześnie");
    };
    // The pipe has not been released, so the load cannot have ended. The call must return without
    // asking for a name and without waiting for the load, or runTask would be stuck here.
    runTask(state.saveCurrentFilter(prompt));
    EXPECT_EQ(prompts, 0);
    // Empty content ends the load with a view that has no saved filters.
    file.release({});
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state.savedFilters().isEmpty());
}

TEST_F(TestOrderListScreenState, AMemberWithoutThePriceRightNeverKeepsAPaymentCondition)
{
    load(workerData());
    OrderListView stored = viewWith(QString(), OrderListSort::newest, {});
    // Puts a payment condition straight into the file, as might remain from a time when the member
    // could see prices. Loading has to reset it to all.
    stored.filter.payment = OrderPaymentFilter::paid;
    writeView(scopeOf("user-1"), stored);
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state.canViewPrices());
    EXPECT_EQ(state.filter().payment, OrderPaymentFilter::all);

    state.applyFilter(state.filter().copyWith({.payment = OrderPaymentFilter::unpaid}));
    EXPECT_EQ(state.filter().payment, OrderPaymentFilter::all);
    const auto prompt = [](QStringList) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Mój"); };
    runTask(state.saveCurrentFilter(prompt));
    ASSERT_TRUE(waitUntil([&] { return viewOnDisk(scopeOf("user-1"))->saved.size() == 1; }));
    // Searching the raw bytes covers the page's own filter and the newly saved one at once. The
    // quotes matter: without them, a search for paid would also hit unpaid.
    EXPECT_FALSE(readFile(viewFile(scopeOf("user-1"))).contains("\"unpaid\""));
    EXPECT_FALSE(readFile(viewFile(scopeOf("user-1"))).contains("\"paid\""));
}

TEST_F(TestOrderListScreenState, AWithdrawnPriceRightDropsThePaymentCondition)
{
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    state.applyFilter(state.filter().copyWith({.payment = OrderPaymentFilter::paid}));
    EXPECT_EQ(state.filter().payment, OrderPaymentFilter::paid);
    load(workerData()); // same company and user: same scope
    // The scope stays the same, so no other view is loaded here; the condition must go because the
    // store's data changed.
    ASSERT_TRUE(waitUntil([&] { return state.filter().payment == OrderPaymentFilter::all; }));
    EXPECT_EQ(state.scope(), scopeOf("user-1"));
}

TEST_F(TestOrderListScreenState, AnotherCompanyResetsThePageAndLoadsItsView)
{
    writeView(scopeOf("user-1"), viewWith(QStringLiteral("felga"), OrderListSort::oldest, {QStringLiteral("A")}));
    // Written out in full because scopeOf is tied to the fixture's company.
    const QString otherScope = QStringLiteral("company-b|user-1|false");
    writeView(otherScope, viewWith(QString(), OrderListSort::deadlineLatest, {QStringLiteral("B")}));
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    state.showMoreOrders();
    // The page starts at 50 orders and one step adds 50.
    EXPECT_EQ(state.visibleCount(), 100);

    Json data = ownerData();
    data["companyId"] = "company-b";
    load(data);
    // Both conditions are needed: loading() is already false before the state notices the new
    // company, so waiting for it alone could succeed too early.
    ASSERT_TRUE(waitUntil([&] { return state.scope() == otherScope && !state.loading(); }));
    EXPECT_EQ(state.filter(), OrderListFilter());
    EXPECT_EQ(state.searchText(), QString());
    EXPECT_EQ(state.sort(), OrderListSort::deadlineLatest);
    EXPECT_EQ(namesOf(state.savedFilters()), QStringList({QStringLiteral("B")}));
    EXPECT_EQ(state.visibleCount(), 50);
}

TEST_F(TestOrderListScreenState, PagingGrowsByFiftyAndStartsAgainWithEveryChange)
{
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.visibleCount(), 50);
    state.showMoreOrders();
    state.showMoreOrders();
    // Two steps of 50 on top of the initial 50.
    EXPECT_EQ(state.visibleCount(), 150);
    load(ownerData()); // the store's data changes: paging stays
    test::processPendingEvents();
    EXPECT_EQ(state.visibleCount(), 150);
    state.applyFilter(state.filter().copyWith({.query = QStringLiteral("b")}));
    EXPECT_EQ(state.visibleCount(), 50);
}

TEST_F(TestOrderListScreenState, ScopeNamesCompanyUserAndPage)
{
    EXPECT_EQ(OrderListScreenState::scopeFor(*m_store, false), scopeOf("user-1"));
    EXPECT_EQ(OrderListScreenState::scopeFor(*m_store, true), scopeOf("user-1", true));
    // Uses baseData, without the user id that ownerData adds, and drops the company as well. The
    // two gaps appear in the scope as "null" and "_local".
    Json data = baseData();
    data.erase("companyId");
    writeData(data);
    // A new store reads the data just written, since m_store still holds the company and user from
    // SetUp.
    const std::unique_ptr<AppStore> fresh = makeStore();
    runTask(fresh->loadLocalData());
    EXPECT_EQ(OrderListScreenState::scopeFor(*fresh, false), QStringLiteral("_local|null|false"));
}

TEST_F(TestOrderListScreenState, ListsAndChoicesComeFromTheStoresOrdersOfThePagesKind)
{
    test::LocalZone zone;
    // Noon on 23 March 2026 in the test's zone, so that the due dates below count as overdue
    // whatever day the test runs.
    const test::FixedClock clock(test::localAt(2026, 3, 23, 12));
    Order registered = gateOrder(QStringLiteral("o-1"));
    // The surrounding spaces have to be trimmed, so that this name and the "Anna" of o-3 become
    // one choice.
    registered.acceptedByName = QStringLiteral(" Anna ");
    registered.dueAt = test::localAt(2026, 3, 20);
    Order walkIn = gateOrder(QStringLiteral("o-2"));
    walkIn.number = QStringLiteral("ZL/2026/0002");
    walkIn.customerId.clear();
    walkIn.walkInName = QStringLiteral("Piotr Nowak");
    walkIn.acceptedByName = QStringLiteral("Bartek");
    walkIn.ralColor = QStringLiteral("RAL 1013");
    Order gone = gateOrder(QStringLiteral("o-3"));
    gone.number = QStringLiteral("ZL/2026/0003");
    // This id belongs to no customer in the store. The order still gets a choice keyed by its id,
    // but with the general label.
    gone.customerId = QStringLiteral("c-gone");
    gone.acceptedByName = QStringLiteral("Anna");
    Order internal = gateOrder(QStringLiteral("o-4"));
    internal.number = QStringLiteral("PW/2026/0001");
    internal.customerId.clear();
    internal.isInternal = true;
    // Also overdue, but it counts on the own-production page only. Each page therefore expects 1,
    // from o-1 and o-4 respectively, and not 2.
    internal.dueAt = test::localAt(2026, 3, 1);
    loadWithOrders({registered, walkIn, gone, internal}, ownerData());

    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    const OrderFilterSheetInputs inputs = state.filterSheetInputs();
    EXPECT_EQ(inputs.customers,
              (QMap<QString, QString>{{QStringLiteral("customer:") + test::customerA, QStringLiteral("Jan Kowalski")},
                                      {QStringLiteral("walkin:piotr nowak:"), QStringLiteral("Piotr Nowak")},
                                      {QStringLiteral("customer:c-gone"), QStringLiteral("Klient jednorazowy")}}));
    EXPECT_EQ(inputs.acceptedByNames, QStringList({QStringLiteral("Anna"), QStringLiteral("Bartek")}));
    EXPECT_EQ(state.overdueCount(), 1);
    EXPECT_EQ(state.colourOptions(), QStringList({QStringLiteral("RAL 1013"), QStringLiteral("RAL 9005")}));

    // The word occurs in the customer's name, Jan Kowalski, so the search has to look up the
    // customer through the order's id.
    state.applyFilter(OrderListFilter().copyWith({.query = QStringLiteral("kowalski")}));
    const FilteredOrderList list = state.orders();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).id, QStringLiteral("o-1"));

    // Not started: the choices and the overdue count come from the store's orders and need no
    // saved view.
    OrderListScreenState own(*m_store, m_views, true);
    EXPECT_EQ(own.filterSheetInputs().customers,
              (QMap<QString, QString>{{QStringLiteral("walkin::"), QStringLiteral("Produkcja własna")}}));
    EXPECT_EQ(own.overdueCount(), 1);
}

TEST_F(TestOrderListScreenState, ColourChoicesFollowTheStoresOrdersAndTheChosenColour)
{
    Order order = gateOrder(QStringLiteral("o-1"));
    OrderItem item;
    item.id = QStringLiteral("o-1-item");
    item.name = QStringLiteral("Brama");
    item.quantity = 1;
    item.areaM2 = 4.0;
    item.ralColor = QStringLiteral("RAL 9005");
    order.items = {item};
    loadWithOrders({order}, ownerData());
    OrderListScreenState& state = startState();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.colourOptions(), QStringList({QStringLiteral("RAL 9005")}));

    // A chosen colour no order has any more stays selectable, and leaves with the choice.
    state.applyFilter(OrderListFilter().copyWith({.color = QStringLiteral("RAL 5010")}));
    EXPECT_EQ(state.colourOptions(), QStringList({QStringLiteral("RAL 5010"), QStringLiteral("RAL 9005")}));
    state.applyFilter(OrderListFilter());
    EXPECT_EQ(state.colourOptions(), QStringList({QStringLiteral("RAL 9005")}));

    // Asked again after the item is repainted, the choices are those of the store now.
    item.ralColor = QStringLiteral("RAL 3020");
    // The item is changed through the store, not in the local order, which is only a copy.
    runTask(m_store->saveOrderItem(m_store->data().orders.at(0), item));
    EXPECT_EQ(state.colourOptions(), QStringList({QStringLiteral("RAL 3020")}));
}

} // namespace
} // namespace tinctoria
