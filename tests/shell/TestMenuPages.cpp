// The page menu: which pages a member gets, where the shell starts, and what opening a page does.

#include "shell/MainShellState.h"
#include "shell/ModuleIconKeys.h"

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

namespace tinctoria::test {
namespace {

// Fixture that stores a member by writing the data file and loading it into m_store again. Each
// load replaces the whole member, so a test can load several in turn and a right from an earlier
// one does not linger. The shell states in the tests are built on this same store.
class TestMenuPages : public AppStoreFixture {
protected:
    // A member as the data file of a refreshed store holds them: rights as given, nothing else set.
    void loadMember(const QString& role, const Json& rights, const QList<int>& hiddenPages = {})
    {
        Json data = Json::object();
        data["companyId"] = "company-1";
        data["companyName"] = "Lakiernia";
        data["memberRole"] = json::utf8(role);
        // A flag that rights does not name is written as false, so an empty object gives a member
        // with no rights at all. The same seven names stand in loadOwner(); a new right has to go
        // into both lists, or the owner is stored without it.
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            data[flag] = rights.value(flag, false);
        Json hidden = Json::array();
        for (const int id : hiddenPages)
            hidden.push_back(id);
        // The key is written even when nothing is hidden, then with an empty array.
        data["menuPreferences"] = Json{{"hidden_pages", hidden}};
        writeData(data);
        // The load is a task, and it is run to its end here so that callers can check the store
        // right after the helper returns.
        runTask(m_store->loadLocalData());
    }

    void loadOwner(const QList<int>& hiddenPages = {})
    {
        // The owner gets the role and every right together, so tests built on this do not tell
        // which of the two brings a page.
        Json all = Json::object();
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            all[flag] = true;
        loadMember(QStringLiteral("owner"), all, hiddenPages);
    }

    static QStringList labels(const QList<MenuPage>& pages)
    {
        QStringList out;
        for (const MenuPage& page : pages)
            out.append(page.label);
        return out;
    }
};

TEST_F(TestMenuPages, WorkerWithoutRightsGetsFivePagesAndStartsOnTheirTasks)
{
    loadMember(QStringLiteral("worker"), Json::object());
    EXPECT_EQ(labels(m_store->menuPages()),
              (QStringList{QStringLiteral("Start"), QStringLiteral("Moje zadania"), QStringLiteral("Zlecenia"),
                           QStringLiteral("Pomoc"), QStringLiteral("Konto")}));
    // The same five pages by id, in menu order and not in numeric order: 16 is "Moje zadania", 1
    // is "Zlecenia", 7 is "Pomoc" and 6 is "Konto".
    EXPECT_EQ(m_store->visibleMenuPages(), (QList<int>{0, 16, 1, 7, 6}));
    MainShellState state(*m_store);
    // The start page is not simply the first one: page 16 is at position 1 of {0, 16, 1, 7, 6},
    // hence the index checked next.
    EXPECT_EQ(state.selectedPageId(), 16);
    EXPECT_EQ(state.selectedIndex(), 1);
    EXPECT_EQ(state.selectedLabel(), QStringLiteral("Moje zadania"));
}

TEST_F(TestMenuPages, OwnerGetsAllSixteenPagesAndStartsOnStart)
{
    loadOwner();
    // The ids run from 0 to 16 without 8, which makes sixteen pages.
    EXPECT_EQ(m_store->visibleMenuPages(), (QList<int>{0, 16, 2, 1, 11, 15, 13, 3, 14, 10, 4, 12, 5, 9, 7, 6}));
    // This is page 16 again: its label depends on the member, while its id and position stay the
    // same.
    EXPECT_EQ(m_store->menuPages().at(1).label, QStringLiteral("Zadania zespołu"));
    MainShellState state(*m_store);
    EXPECT_EQ(state.selectedPageId(), 0);
}

TEST_F(TestMenuPages, RightsBringTheirPages)
{
    struct Row {
        const char* right;
        QList<int> pages;
    };
    // Each row lists the whole menu, not just what the right adds. Against the bare {0, 16, 1, 7,
    // 6}, customers add 2, inventory adds 3, 10, 4 and 12, and statistics add 14 and 5. Page 14
    // comes with either statistics or order editing.
    const Row rows[] = {
        {"canManageCustomers", {0, 16, 2, 1, 7, 6}},
        {"canManageInventory", {0, 16, 1, 3, 10, 4, 12, 7, 6}},
        {"canViewStatistics", {0, 16, 1, 14, 5, 7, 6}},
        {"canEditOrders", {0, 16, 1, 14, 7, 6}},
        {"canManageInternalProduction", {0, 16, 1, 11, 15, 7, 6}},
    };
    for (const Row& row : rows) {
        loadMember(QStringLiteral("worker"), Json{{row.right, true}});
        EXPECT_EQ(m_store->visibleMenuPages(), row.pages) << row.right;
    }
    loadMember(QStringLiteral("manager"), Json{{"canManageEmployees", true}});
    EXPECT_EQ(m_store->menuPages().at(1).label, QStringLiteral("Zadania zespołu"));
}

TEST_F(TestMenuPages, HiddenPagesLeaveTheMenu)
{
    loadOwner({1, 3, 9});
    const QList<int> visible = m_store->visibleMenuPages();
    EXPECT_FALSE(visible.contains(1));
    EXPECT_FALSE(visible.contains(3));
    EXPECT_FALSE(visible.contains(9));
    EXPECT_TRUE(visible.contains(0));
    // Sixteen owner pages less the three hidden ones.
    EXPECT_EQ(visible.size(), 13);
}

TEST_F(TestMenuPages, SelectedPageThatGoesAwayFallsBackToStart)
{
    loadMember(QStringLiteral("worker"), Json::object());
    MainShellState state(*m_store);
    // The fallback below proves something only if the state really was on page 16 before that page
    // goes away.
    ASSERT_EQ(state.selectedPageId(), 16);
    loadMember(QStringLiteral("worker"), Json::object(), {16});
    // The state was built from the earlier menu; rebuild() makes it take up the reloaded one, {0,
    // 1, 7, 6}, where its selected page no longer exists.
    state.rebuild();
    EXPECT_EQ(state.selectedPageId(), 0);
    EXPECT_EQ(state.selectedIndex(), 0);
    EXPECT_EQ(state.selectedLabel(), QStringLiteral("Start"));
}

TEST_F(TestMenuPages, OpeningAPage)
{
    struct Row {
        const char* name;
        bool owner;
        QList<int> hidden;
        int page;
        MainShellState::OpenResult result;
    };
    using R = MainShellState::OpenResult;
    // Hiding is reported ahead of missing rights: a worker who may not open page 9 anyway still
    // gets HiddenByCompany once it is hidden. An id that belongs to no page, such as 8, gets the
    // same answer as a page without the right.
    const Row rows[] = {
        {"worker opens orders", false, {}, 1, R::Selected},
        {"worker may not open invoices", false, {}, 9, R::NotAllowed},
        {"worker and hidden invoices", false, {9}, 9, R::HiddenByCompany},
        {"owner and hidden invoices", true, {9}, 9, R::HiddenByCompany},
        {"owner opens invoices", true, {}, 9, R::Selected},
        {"start always", false, {1, 3, 16}, 0, R::Selected},
        {"account always", false, {1, 3, 16}, 6, R::Selected},
        {"help always", true, {1, 3, 16}, 7, R::Selected},
        {"no such page", true, {}, 8, R::NotAllowed},
    };
    for (const Row& row : rows) {
        if (row.owner)
            loadOwner(row.hidden);
        else
            loadMember(QStringLiteral("worker"), Json::object(), row.hidden);
        // A new state for each row, made after the load, so that a page opened in one row cannot
        // carry over into the next.
        MainShellState state(*m_store);
        const int before = state.selectedPageId();
        // The spy is attached after construction and therefore counts just the messages that
        // openMenuPage() causes.
        QSignalSpy snacks(&state, &MainShellState::snackRequested);
        EXPECT_EQ(state.openMenuPage(row.page), row.result) << row.name;
        switch (row.result) {
        case R::Selected:
            EXPECT_EQ(state.selectedPageId(), row.page) << row.name;
            EXPECT_EQ(snacks.size(), 0) << row.name;
            break;
        case R::HiddenByCompany:
            EXPECT_EQ(state.selectedPageId(), before) << row.name;
            // Must stop the test on failure, since the next line indexes the first signal.
            ASSERT_EQ(snacks.size(), 1) << row.name;
            EXPECT_EQ(snacks[0][0].toString(), QStringLiteral("Ta pozycja menu jest ukryta w ustawieniach lakierni."));
            break;
        // A page without the right is refused silently: the selection stays and, unlike for a
        // hidden page, no message is requested.
        case R::NotAllowed:
            EXPECT_EQ(state.selectedPageId(), before) << row.name;
            EXPECT_EQ(snacks.size(), 0) << row.name;
            break;
        }
    }
}

TEST_F(TestMenuPages, SelectingByPosition)
{
    loadOwner();
    MainShellState state(*m_store);
    // Positions count from zero in the owner's menu, so 12 is the thirteenth entry, page 5.
    EXPECT_TRUE(state.selectPageIndex(12));
    EXPECT_EQ(state.selectedPageId(), 5);
    // 16 is a valid page id but not a valid position, as sixteen pages end at 15. A refused
    // position leaves the selection where it was.
    EXPECT_FALSE(state.selectPageIndex(16));
    EXPECT_FALSE(state.selectPageIndex(-1));
    EXPECT_EQ(state.selectedPageId(), 5);
}

TEST_F(TestMenuPages, BottomBarOffersStartOrdersAndPaintsWhenPresent)
{
    loadOwner({1, 3});
    // With orders (1) and paints (3) hidden, the bar shrinks to Start; no other page moves up to
    // fill the gap.
    EXPECT_EQ(bottomBarPages(m_store->menuPages()), (QList<MenuPage>{{0, QStringLiteral("Start")}}));
    loadOwner();
    const QList<MenuPage> direct = bottomBarPages(m_store->menuPages());
    ASSERT_EQ(direct.size(), 3);
    EXPECT_EQ(direct[1].label, QStringLiteral("Zlecenia"));
    EXPECT_EQ(direct[2].label, QStringLiteral("Farby"));
}

TEST_F(TestMenuPages, IconKeysAndAccentsOfThePages)
{
    EXPECT_EQ(moduleIconKeyForPage(2), QStringLiteral("clients"));
    EXPECT_EQ(moduleIconKeyForPage(6), QStringLiteral("clients"));
    EXPECT_EQ(moduleIconKeyForPage(16), QStringLiteral("clients"));
    EXPECT_EQ(moduleIconKeyForPage(9), QStringLiteral("invoice"));
    // Neither 8 nor 42 is in the owner's full menu; such ids still get a usable key, not an empty
    // one.
    EXPECT_EQ(moduleIconKeyForPage(8), QStringLiteral("settings"));
    EXPECT_EQ(moduleIconKeyForPage(42), QStringLiteral("settings"));
    EXPECT_EQ(menuAccentColor(13), QColor(0x00, 0xB8, 0xED));
    EXPECT_EQ(menuAccentColor(14), QColor(0x58, 0x30, 0xD6));
    EXPECT_EQ(menuAccentColor(0), QColor(0x16, 0x56, 0xE8));
}

} // namespace
} // namespace tinctoria::test
