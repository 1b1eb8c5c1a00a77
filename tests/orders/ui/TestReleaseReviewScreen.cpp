// "Organizacja pracy" on the order page and the release review it opens, offscreen over an offline store.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardDialog.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/pages/OrderPageActions.h"
#include "orders/ui/workorg/BulkOrderActionsSheet.h"
#include "orders/ui/workorg/ReleaseReviewScreen.h"
#include "orders/ui/workorg/WorkOrganizationMenu.h"
#include "store/AppStore.h"
#include "support/LocalZone.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Checks the work organisation menu, the bulk actions it opens and the review of orders that need
// attention, including who may see them. reviewOrder derives id and number from one integer, so
// calling it again with the same number gives the same order; 3 becomes ZL/2026/0003. Tests load
// such orders with a chosen role and rights, open a screen over the shared window and read its
// labels and its shown entries. The clock is fixed for the length of a test, which keeps due dates
// in a known relation to today.
Order reviewOrder(int n, std::optional<Instant> due = std::nullopt)
{
    Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    order.paintingPricePerM2 = 50;
    order.dueAt = due;
    return order;
}

class TestReleaseReviewScreen : public OrdersFixture {
protected:
    // The clock is fixed at noon on 10 March 2026, before any test loads its orders, so the due
    // dates of 12 and 20 March used below lie in the future.
    void SetUp() override
    {
        OrdersFixture::SetUp();
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
        m_window.resize(1280, 900);
        m_window.show();
    }
    // Dialogs are closed first, while the store and the window they were opened over still exist.
    // The fixed time is set through a static function and would carry over into later tests if it
    // were not released.
    void TearDown() override
    {
        closeOpenDialogs();
        Clock::setFixed(std::nullopt);
        OrdersFixture::TearDown();
    }

    // Switches all four rights off before switching on the listed ones, so the rights in the base
    // data cannot influence the result. A right that is not named in the call is therefore denied.
    Json memberData(const char* role, std::initializer_list<const char*> rights) const
    {
        Json data = baseData();
        data["memberRole"] = role;
        for (const char* flag : {"canViewPrices", "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            data[flag] = false;
        for (const char* flag : rights)
            data[flag] = true;
        return data;
    }

    // The review is created as a child of the window, so the window deletes it at the latest.
    // Tests end it with finish().
    ReleaseReviewScreen* openReview()
    {
        auto* review = new ReleaseReviewScreen(*m_store, WorkOrganizationServices{}, &m_window);
        review->show();
        processPendingEvents();
        return review;
    }

    // Reads the entries the review holds after filtering, in their order, rather than the text on
    // the cards.
    static QStringList cardTitles(ReleaseReviewScreen& review)
    {
        QStringList titles;
        for (const ReleaseReviewEntry* entry : review.shown())
            titles.append(entry->order.number);
        return titles;
    }

    static QStringList menuEntries(QMenu& menu)
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->text());
        return texts;
    }

    QWidget m_window;
    LocalZone m_zone;
};

TEST_F(TestReleaseReviewScreen, TheMenuOffersEachEntryToWhomItIsFor)
{
    struct Row {
        const char* name;
        const char* role;
        std::initializer_list<const char*> rights;
        QStringList entries;
    };
    // The owner is given no rights at all and still gets every entry, so the role alone is enough.
    // The other two rows show one right each, and neither brings the rules entry.
    const Row rows[] = {
        {"the owner", "owner", {}, {"Co blokuje zlecenia?", "Czynności zbiorcze", "Zasady wydania"}},
        {"a manager who does not edit orders", "manager", {"canManageEmployees"}, {"Co blokuje zlecenia?"}},
        {"a worker who edits orders", "worker", {"canEditOrders"}, {"Czynności zbiorcze"}},
    };
    for (const Row& row : rows) {
        m_store = makeStore();
        loadWithOrders({reviewOrder(1)}, memberData(row.role, row.rights));
        // The menu is never shown; its actions are there to be read once it has been constructed.
        WorkOrganizationMenu menu(*m_store, {reviewOrder(1)}, {}, &m_window);
        EXPECT_EQ(menuEntries(menu), row.entries) << row.name;
    }
}

TEST_F(TestReleaseReviewScreen, TheOrderPagesMenuOpensTheBulkActionsOverTheOrdersItShows)
{
    Order painted = reviewOrder(2);
    painted.status = OrderStatus::painted;
    loadWithOrders({reviewOrder(1), painted, reviewOrder(3)});
    // Gives the saved list views a folder of their own. It is declared before the page and the
    // services, whose callback refers to it, so it is destroyed after them.
    QTemporaryDir views;
    OrderListScreenServices services;
    services.views = std::make_shared<OrderListViewStore>([&views] { return views.path(); });
    auto page = std::make_unique<OrderListScreen>(*m_store, false, services);
    connectOrderPageActions(page.get(), *m_store, ContactServices{});
    page->resize(1280, 900);
    page->show();
    // The list loads in the background, so the search is typed only when the page has its orders.
    ASSERT_TRUE(waitUntil([&] { return !page->state().loading(); }));
    typeInto(control<QLineEdit>(page.get(), "order-list-search"), QStringLiteral("ZL/2026/0003"));

    press(page.get(), "order-list-organisation");
    auto* menu = waitForWindow<WorkOrganizationMenu>();
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("work-organization-bulk"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<BulkOrderActionsSheet*>() != nullptr; }));
    BulkOrderActionsSheet* bulk = page->findChild<BulkOrderActionsSheet*>();
    // The sheet is a child of the page, so its geometry is in page coordinates and equals the page
    // rectangle when it covers the whole page.
    EXPECT_EQ(bulk->geometry(), page->rect());
    // Three orders are stored but the search leaves one in view, and only that one is passed on to
    // the bulk actions.
    ASSERT_EQ(bulk->state().candidates().size(), 1);
    EXPECT_EQ(bulk->state().candidates().first().number, QStringLiteral("ZL/2026/0003"));
}

TEST_F(TestReleaseReviewScreen, TheReviewListsItsOrdersAndItsCountFollowsTheSearch)
{
    Order held = reviewOrder(2, *Instant::fromLocalFields(2026, 3, 20, 12));
    // The hold is kept apart from the order, in a workspace record tied to it by the order id.
    OrderWorkspace hold;
    hold.orderId = held.id;
    hold.workStatus = WorkProgress::hold;
    hold.holdReason = QStringLiteral("Brak klucza");
    hold.revision = 1;
    Json data = baseData();
    data["orderWorkspace"] = Json::array({hold.toJson()});
    loadWithOrders({reviewOrder(1), held, reviewOrder(3, *Instant::fromLocalFields(2026, 3, 12, 12))}, data);
    ReleaseReviewScreen* review = openReview();
    EXPECT_EQ(control<QLabel>(review, "overlay-title")->text(), QStringLiteral("Co blokuje zlecenia?"));
    EXPECT_EQ(control<QLabel>(review, "release-review-count")->text(), QStringLiteral("Zlecenia wymagające uwagi: 3"));
    // Earliest due date first: 12 March, then 20 March, with the undated order at the end.
    EXPECT_EQ(cardTitles(*review), (QStringList{"ZL/2026/0003", "ZL/2026/0002", "ZL/2026/0001"}));
    auto* card = review->findChild<QWidget*>(QStringLiteral("blocker-") + held.id);
    ASSERT_NE(card, nullptr);
    QStringList reasons;
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        texts.append(label->text());
        // Reason labels that are explicitly hidden are left out, so only reasons that apply to
        // this order are compared.
        if (label->objectName() == QStringLiteral("blocker-reason") && !label->isHidden())
            reasons.append(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("ZL/2026/0002 • Brama")));
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("• Brak osoby odpowiedzialnej"),
                                    QStringLiteral("• Wstrzymane: Brak klucza")}));
    EXPECT_FALSE(control<QToolButton>(review, "release-review-rules")->isHidden());

    // This text occurs neither in a number nor in an item name, only in the reason "Wstrzymane",
    // and in different case. So the search covers reasons and ignores case.
    typeInto(control<QLineEdit>(review, "order-blockers-search"), QStringLiteral("wstrzym"));
    EXPECT_EQ(control<QLabel>(review, "release-review-count")->text(), QStringLiteral("Zlecenia wymagające uwagi: 1"));
    EXPECT_EQ(cardTitles(*review), QStringList{"ZL/2026/0002"});
    EXPECT_TRUE(control<QLabel>(review, "release-review-empty")->isHidden());
    typeInto(control<QLineEdit>(review, "order-blockers-search"), QStringLiteral("felga"));
    // Nothing matches, so the count drops to zero and the message for an empty list takes the
    // place of the cards.
    EXPECT_EQ(control<QLabel>(review, "release-review-count")->text(), QStringLiteral("Zlecenia wymagające uwagi: 0"));
    EXPECT_FALSE(control<QLabel>(review, "release-review-empty")->isHidden());
    review->finish();
}

TEST_F(TestReleaseReviewScreen, AMemberWhoDoesNotManageTheTeamSeesOnlyThatTheyHaveNoAccess)
{
    // Editing orders and seeing prices do not open the review; the right to manage employees is
    // missing.
    loadWithOrders({reviewOrder(1)}, memberData("worker", {"canEditOrders", "canViewPrices"}));
    ReleaseReviewScreen* review = openReview();
    auto* noAccess = control<QLabel>(review, "release-review-no-access");
    EXPECT_TRUE(noAccess->isVisibleTo(review));
    EXPECT_EQ(noAccess->text(), QStringLiteral("Brak dostępu do przeglądu zespołu."));
    EXPECT_FALSE(control<QLineEdit>(review, "order-blockers-search")->isVisibleTo(review));
    // The entries themselves are withheld, not just hidden behind the message.
    EXPECT_TRUE(review->shown().isEmpty());
    review->finish();

    m_store = makeStore();
    loadWithOrders({reviewOrder(1)}, memberData("manager", {"canManageEmployees"}));
    ReleaseReviewScreen* manager = openReview();
    // The right to manage employees is enough to get the list, with no right to edit orders or see
    // prices.
    EXPECT_EQ(manager->shown().size(), 1);
    EXPECT_TRUE(control<QToolButton>(manager, "release-review-rules")->isHidden()) << "the rules are the owner's";
    manager->finish();
}

TEST_F(TestReleaseReviewScreen, TheOpenedOrderFollowsTheStoreUntilItIsGone)
{
    loadWithOrders({reviewOrder(1)});
    ReleaseReviewScreen* review = openReview();
    // The button carries the order id in its name, so the id can be taken from a freshly built
    // reviewOrder(1).
    press(review, (QStringLiteral("blocker-open-") + reviewOrder(1).id).toLatin1().constData());
    auto* dialog = waitForWindow<OrderCardDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->card(), nullptr);
    EXPECT_EQ(dialog->card()->order().id, reviewOrder(1).id);
    EXPECT_TRUE(dialog->card()->findChild<QWidget*>(QStringLiteral("order-action-edit")) != nullptr);
    auto* unavailable = control<QLabel>(dialog, "order-card-dialog-unavailable");
    EXPECT_FALSE(unavailable->isVisibleTo(dialog));

    EXPECT_EQ(runTask(m_store->deleteOrder(reviewOrder(1))), std::nullopt);
    // The dialog stays open when its order is deleted. It drops the card, which is why card() is
    // asked again here, and shows the message instead.
    ASSERT_TRUE(waitUntil([&] { return dialog->card() == nullptr; }));
    EXPECT_TRUE(unavailable->isVisibleTo(dialog));
    EXPECT_EQ(unavailable->text(), QStringLiteral("Zlecenie nie jest już dostępne."));
    // The review behind the dialog follows the store as well and loses its only entry.
    EXPECT_TRUE(review->shown().isEmpty());
    review->finish();
}

} // namespace
} // namespace tinctoria::test
