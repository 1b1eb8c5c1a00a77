// "Zadania zespołu" / "Moje zadania" offscreen over an offline store: whose tasks, their cards and their buttons.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardDialog.h"
#include "orders/ui/tasks/TeamTaskCard.h"
#include "orders/ui/tasks/TeamTasksScreen.h"
#include "production/ui/AssignWorkSheet.h"
#include "store/AppStore.h"
#include "support/LocalZone.h"
#include "tracking/ui/OrderWorkspaceSheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Builds a gate order whose id and number both come from n, zero-padded to 12 and 4 digits:
// taskOrder(1) gets an id ending in 000000000001 and the number ZL/2026/0001. Orders within one
// test need different n, since their cards are looked up by id. Without a due instant the order
// has no deadline.
Order taskOrder(int n, OrderStatus status = OrderStatus::accepted, std::optional<Instant> due = std::nullopt)
{
    Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    order.status = status;
    order.dueAt = due;
    return order;
}

// Runs each test with the clock held at noon on 10 March 2026, so that deadlines fall before or
// after a known now. A test loads its orders first and then opens the screen over the fixture's
// store.
class TestTeamTasksScreen : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
    }
    // Closes whatever dialogs a test leaves open before the base fixture is torn down, and
    // releases the clock so that later tests in the same process don't inherit the fixed time.
    void TearDown() override
    {
        closeOpenDialogs();
        Clock::setFixed(std::nullopt);
        OrdersFixture::TearDown();
    }

    // Shows the screen at a fixed size and lets pending events run, so that a test reads it after
    // it has been laid out. The caller owns it, and it is destroyed when the test body ends,
    // before TearDown.
    std::unique_ptr<TeamTasksScreen> openTasks()
    {
        auto screen = std::make_unique<TeamTasksScreen>(*m_store, ContactServices{}, OrderCardActionsWiring{});
        screen->resize(1280, 900);
        screen->show();
        processPendingEvents();
        return screen;
    }
    // Finds a card by its object name, "task-" followed by the order's id. Null means the screen
    // holds no card for that order, which is how the tests prove that an order is left out. The
    // tests call it again after switching a filter instead of keeping the old pointer.
    static TeamTaskCard* cardOf(TeamTasksScreen& screen, const Order& order)
    {
        return screen.findChild<TeamTaskCard*>(QStringLiteral("task-") + order.id);
    }
    // A missing label reads as an empty string, so the comparison fails with a readable message
    // instead of crashing on a null pointer.
    static QString lineOf(QWidget* card, const char* name)
    {
        auto* label = control<QLabel>(card, name);
        return label ? label->text() : QString();
    }
    // Assigns every given order to the one user. The assignee's name is Ala Nowak whatever userId
    // is, and that is the name the cards are expected to show.
    static Json assignmentsTo(const QString& userId, const QList<Order>& orders)
    {
        Json rows = Json::array();
        for (const Order& order : orders)
            rows.push_back(
                OrderAssignment{order.id, userId, QStringLiteral("Ala Nowak"), *Instant::fromLocalFields(2026, 3, 1, 8)}
                    .toJson());
        return rows;
    }

    // As a member it is constructed before SetUp works out the local noon and outlives TearDown.
    LocalZone m_zone;
};

TEST_F(TestTeamTasksScreen, AManagerSeesTheTeamsTasksWithTheirCards)
{
    // Due two days after the fixed clock, so the deadline line carries only the date and no
    // overdue mark.
    const Order assigned = taskOrder(1, OrderStatus::accepted, *Instant::fromLocalFields(2026, 3, 12, 12));
    const Order loose = taskOrder(2);
    Json data = baseData();
    data["orderAssignments"] = assignmentsTo(QStringLiteral("u-ala"), {assigned});
    loadWithOrders({loose, assigned}, data);
    auto screen = openTasks();
    EXPECT_EQ(control<QLabel>(screen.get(), "page-title")->text(), QStringLiteral("Zadania zespołu"));
    EXPECT_EQ(control<QLabel>(screen.get(), "page-subtitle")->text(),
              QStringLiteral("Przydziel pracę i sprawdź terminy zespołu."));
    EXPECT_TRUE(control<QCheckBox>(screen.get(), "tasks-only-mine")->isVisibleTo(screen.get()));
    EXPECT_EQ(control<QLabel>(screen.get(), "tasks-count")->text(), QStringLiteral("Zlecenia: 2"));

    TeamTaskCard* card = cardOf(*screen, assigned);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(lineOf(card, "task-title"), QStringLiteral("ZL/2026/0001 • Brama"));
    EXPECT_EQ(lineOf(card, "task-quantity"), QStringLiteral("1 szt. • Przyjęte"));
    EXPECT_EQ(lineOf(card, "task-deadline"), QStringLiteral("Termin: 12.03.2026"));
    EXPECT_EQ(lineOf(card, "task-assignee"), QStringLiteral("Odpowiedzialny: Ala Nowak"));
    EXPECT_EQ(lineOf(card, "work-log-work"), QStringLiteral("Praca: Do rozpoczęcia"));
    EXPECT_EQ(lineOf(card, "work-log-place"), QStringLiteral("Miejsce: nie podano"));
    EXPECT_EQ(lineOf(cardOf(*screen, loose), "task-deadline"), QStringLiteral("Bez określonego terminu"));
    EXPECT_EQ(lineOf(cardOf(*screen, loose), "task-assignee"), QStringLiteral("Odpowiedzialny: Nieprzydzielone"));
    for (const char* button : {"task-work", "task-open", "task-assign"})
        EXPECT_TRUE(control<QPushButton>(card, button)->isVisibleTo(card)) << button;

    // "Zakres i farby" unfolds the order's scope and notes.
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("order-service-scope")), nullptr);
    // The scope widget doesn't exist until this press, which is why the check before it expects
    // null and not a hidden widget.
    press(card, "task-scope-toggle");
    ASSERT_NE(cardOf(*screen, assigned)->findChild<QWidget*>(QStringLiteral("order-service-scope")), nullptr);

    // One order is Ala's and the other nobody's, so neither belongs to the manager: the count
    // drops from 2 to 0 and the empty text appears.
    control<QCheckBox>(screen.get(), "tasks-only-mine")->setChecked(true);
    EXPECT_EQ(control<QLabel>(screen.get(), "tasks-count")->text(), QStringLiteral("Zlecenia: 0"));
    EXPECT_TRUE(control<QLabel>(screen.get(), "tasks-empty")->isVisibleTo(screen.get()));
    EXPECT_EQ(control<QLabel>(screen.get(), "tasks-empty")->text(),
              QStringLiteral("Brak zleceń w tym widoku. Sprawdź filtry lub poproś właściciela o przydział."));
}

TEST_F(TestTeamTasksScreen, AWorkerSeesOnlyTheirTasksWithoutAssigning)
{
    const Order mine = taskOrder(1);
    // This order gets no assignment row at all, so its missing card shows that unassigned orders
    // are kept from a worker too.
    const Order theirs = taskOrder(2);
    Json data = baseData();
    // These values turn the base data's user into a worker whose id matches the assignment below.
    data["memberRole"] = "worker";
    data["memberUserId"] = "u-ala";
    data["canManageEmployees"] = false;
    data["orderAssignments"] = assignmentsTo(QStringLiteral("u-ala"), {mine});
    loadWithOrders({mine, theirs}, data);
    auto screen = openTasks();
    EXPECT_EQ(control<QLabel>(screen.get(), "page-title")->text(), QStringLiteral("Moje zadania"));
    EXPECT_EQ(control<QLabel>(screen.get(), "page-subtitle")->text(),
              QStringLiteral("Twoje przydzielone zlecenia, od najbliższego terminu."));
    EXPECT_FALSE(control<QCheckBox>(screen.get(), "tasks-only-mine")->isVisibleTo(screen.get()));
    EXPECT_EQ(control<QLabel>(screen.get(), "tasks-count")->text(), QStringLiteral("Zlecenia: 1"));
    TeamTaskCard* card = cardOf(*screen, mine);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(cardOf(*screen, theirs), nullptr);
    EXPECT_TRUE(control<QPushButton>(card, "task-work")->isVisibleTo(card)) << "an assigned order's work is theirs";
    EXPECT_FALSE(control<QPushButton>(card, "task-assign")->isVisibleTo(card));
}

TEST_F(TestTeamTasksScreen, YesterdaysPaintedOrderIsOverdueButNotOnceCollected)
{
    // Exactly 24 hours before the fixed clock. Both orders share this deadline, so only their
    // status can make the difference.
    const Instant yesterday = *Instant::fromLocalFields(2026, 3, 9, 12);
    const Order painted = taskOrder(1, OrderStatus::painted, yesterday);
    const Order collected = taskOrder(2, OrderStatus::collected, yesterday);
    loadWithOrders({painted, collected});
    auto screen = openTasks();
    press(screen.get(), "task-filter-painted");
    TeamTaskCard* card = cardOf(*screen, painted);
    ASSERT_NE(card, nullptr);
    auto* deadline = control<QLabel>(card, "task-deadline");
    EXPECT_EQ(deadline->text(), QStringLiteral("Termin: 09.03.2026 • PO TERMINIE"));
    // The flag is checked apart from the text. A property that was never set also reads as false,
    // so this positive check gives the negative one for the collected order its meaning.
    EXPECT_TRUE(deadline->property("overdue").toBool());
    EXPECT_EQ(lineOf(card, "work-log-work"), QStringLiteral("Praca: Nie rejestrowano przebiegu"));

    press(screen.get(), "task-filter-collected");
    card = cardOf(*screen, collected);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(lineOf(card, "task-deadline"), QStringLiteral("Termin: 09.03.2026"));
    EXPECT_FALSE(control<QLabel>(card, "task-deadline")->property("overdue").toBool());
    EXPECT_EQ(lineOf(card, "task-quantity"), QStringLiteral("1 szt. • Odebrane"));
}

TEST_F(TestTeamTasksScreen, TheButtonsOpenTheWorkOnTheRightTabTheOrderAndTheAssignSheet)
{
    const Order accepted = taskOrder(1);
    const Order painted = taskOrder(2, OrderStatus::painted);
    OrderWorkspace held;
    held.orderId = accepted.id;
    // Only the accepted order has a workspace, put on hold with a reason. The painted one has none
    // and so must not be marked as held.
    held.workStatus = WorkProgress::hold;
    held.holdReason = QStringLiteral("Brak klucza");
    held.revision = 1;
    Json data = baseData();
    data["orderWorkspace"] = Json::array({held.toJson()});
    loadWithOrders({accepted, painted}, data);
    auto screen = openTasks();
    press(screen.get(), "task-filter-all");
    TeamTaskCard* acceptedCard = cardOf(*screen, accepted);
    ASSERT_NE(acceptedCard, nullptr);
    EXPECT_TRUE(control<QPushButton>(acceptedCard, "task-work")->property("held").toBool());
    EXPECT_EQ(lineOf(acceptedCard, "work-log-reason"), QStringLiteral("Powód: Brak klucza"));
    EXPECT_FALSE(control<QPushButton>(cardOf(*screen, painted), "task-work")->property("held").toBool());

    press(acceptedCard, "task-work");
    auto* sheet = waitForWindow<OrderWorkspaceSheet>();
    ASSERT_NE(sheet, nullptr);
    // The same button opens a different tab by status: work for the accepted order, place for the
    // painted one.
    EXPECT_EQ(sheet->tab(), WorkspaceTab::work);
    // The first sheet must be gone before the next press, or the wait for a window of the same
    // type could find it again.
    sheet->reject();
    processPendingEvents();
    press(cardOf(*screen, painted), "task-work");
    sheet = waitForWindow<OrderWorkspaceSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tab(), WorkspaceTab::place);
    sheet->reject();
    processPendingEvents();

    press(cardOf(*screen, painted), "task-open");
    auto* dialog = waitForWindow<OrderCardDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->card(), nullptr);
    EXPECT_EQ(dialog->card()->order().id, painted.id);
    // Deletes the order while its dialog is still open. The dialog has to drop its card and show a
    // notice instead, and the wait allows for that happening later.
    EXPECT_EQ(runTask(m_store->deleteOrder(painted)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return dialog->card() == nullptr; }));
    EXPECT_EQ(control<QLabel>(dialog, "order-card-dialog-unavailable")->text(),
              QStringLiteral("Zlecenie nie jest już dostępne w Twoich zadaniach."));
    dialog->reject();
    processPendingEvents();

    // Uses the accepted order because the painted one has just been deleted. The sheet stays open
    // for TearDown to close.
    press(cardOf(*screen, accepted), "task-assign");
    EXPECT_NE(waitForWindow<AssignWorkSheet>(), nullptr);
}

TEST_F(TestTeamTasksScreen, TheSearchNarrowsTheTasks)
{
    Order blue = taskOrder(2);
    blue.ralColor = QStringLiteral("RAL 5010");
    loadWithOrders({taskOrder(1), blue});
    auto screen = openTasks();
    // Typed in lower case with spaces around it, yet it must match "RAL 5010": the search ignores
    // both case and outer spaces.
    typeInto(control<QLineEdit>(screen.get(), "task-search"), QStringLiteral("  ral 5010 "));
    EXPECT_EQ(control<QLabel>(screen.get(), "tasks-count")->text(), QStringLiteral("Zlecenia: 1"));
    // Stops the test on a wrong size, since first() may not be called on an empty list.
    ASSERT_EQ(screen->tasks().size(), 1);
    EXPECT_EQ(screen->tasks().first()->id, blue.id);
}

} // namespace
} // namespace tinctoria::test
