// The order pages and the order card offscreen, over a store whose backend cannot be reached.

#include "support/OrderListSupport.h"
#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/list/OrderListScreen.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListView.h"
#include "tracking/OrderListViewStore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace tinctoria::test {
namespace {

// Tests the order pages and the order card as a user sees them, with orders made from a running
// number so that ids, dates and totals can be worked out by hand. Data goes into the store first,
// a page or card is then shown over it, and input or store changes follow. Events must be
// processed after such steps, because the widgets catch up in later turns of the event loop. The
// page reads its saved view on a worker before it lists anything, so showPage() waits for that.
// The card reports what was pressed through a shared actions object, on which the tests listen.
Order numbered(int n, bool internal = false)
{
    Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    // Each order comes one minute after the one before, since 60,000,000 microseconds are a
    // minute. A higher number is therefore newer and stands higher in the list.
    order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL + qint64(n) * 60000000LL, true);
    order.isInternal = internal;
    // An internal order has no customer, which puts it on the own production page.
    if (internal)
        order.customerId.clear();
    // A fixed area makes the totals easy to follow: n orders add up to n * 1.5 square metres.
    order.areaM2 = 1.5;
    return order;
}

// Shows pages whose saved views live in a temporary folder, so one test cannot find a filter saved
// by another. Pages opened within one test share that folder.
class TestOrderListScreen : public OrdersFixture {
protected:
    std::unique_ptr<OrderListScreen> showPage(bool ownProduction = false, QSize size = QSize(1280, 900))
    {
        OrderListScreenServices services;
        // The folder is asked for through a function that reads the fixture's member, so the
        // fixture has to outlive the view store; the pages are locals of the tests and go first.
        services.views = std::make_shared<OrderListViewStore>([this] { return m_views.path(); });
        auto page = std::make_unique<OrderListScreen>(*m_store, ownProduction, services);
        page->resize(size);
        page->show();
        // The saved view is read on a worker; the page settles once it is in.
        waitUntil([&] { return !page->state().loading(); });
        processPendingEvents();
        return page;
    }

    // Gives null when the page has no such button, which the header test counts as not shown.
    static QPushButton* button(QWidget& page, const char* name)
    {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // A missing label gives an empty text, so the comparison fails with a readable message.
    static QString text(QWidget& page, const char* name)
    {
        auto* label = page.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    QTemporaryDir m_views;
};

TEST_F(TestOrderListScreen, PagesFiftyAtATimeWithTheCountsInTheButton)
{
    QList<Order> orders;
    for (int n = 1; n <= 120; ++n)
        orders.append(numbered(n));
    loadWithOrders(orders);
    auto page = showPage();

    // The summary covers the whole list and not the cards shown so far: 120 * 1.5 = 180.0.
    EXPECT_EQ(text(*page, "order-list-summary"), QStringLiteral("120 zleceń • 180.0 m²"));
    QPushButton* more = button(*page, "order-list-more");
    ASSERT_NE(more, nullptr);
    struct Step {
        int cards;
        const char* button; // empty: no button
    };
    // Each round checks the state and then presses the button: 50 cards, 100, and then the last
    // 20, after which the button disappears.
    const Step steps[] = {
        {50, "Pokaż kolejne zlecenia (50 z 120)"}, {100, "Pokaż kolejne zlecenia (100 z 120)"}, {120, ""}};
    for (const Step& step : steps) {
        EXPECT_EQ(page->cards().size(), step.cards);
        EXPECT_EQ(more->isVisible(), *step.button != '\0') << step.cards;
        if (more->isVisible()) {
            EXPECT_EQ(more->text(), QString::fromUtf8(step.button));
            more->click();
            // The new cards are added while events are processed, so the next round would
            // otherwise still count the old ones.
            processPendingEvents();
        }
    }
    // Newest first.
    EXPECT_EQ(page->cards().first()->order().number, QStringLiteral("ZL/2026/0120"));

    // Typing narrows the list and starts paging again.
    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("order-list-search")), QStringLiteral("ZL/2026/00"));
    processPendingEvents();
    // Before the search 120 orders were shown. The new filter starts again at 50, although more
    // match.
    EXPECT_EQ(page->state().visibleCount(), 50);
    // The text matches the numbers 0001 to 0099, while 0100 to 0120 begin with "01". That leaves
    // 99 orders, and 99 * 1.5 = 148.5.
    EXPECT_EQ(text(*page, "order-list-summary"), QStringLiteral("99 zleceń • 148.5 m²"));
    EXPECT_EQ(page->cards().size(), 50);
}

TEST_F(TestOrderListScreen, BuildsTheCardsNearTheViewAndTheRestAsTheyScrollIn)
{
    QList<Order> orders;
    for (int n = 1; n <= 50; ++n)
        orders.append(numbered(n));
    loadWithOrders(orders);
    auto page = showPage(false, QSize(1280, 900));
    // Counts the cards whose contents exist. All 50 cards are in the list from the start, but
    // those far below the view are empty placeholders.
    const auto builtCount = [&] {
        return std::count_if(page->cards().cbegin(), page->cards().cend(), [](OrderCard* c) { return c->isBuilt(); });
    };
    ASSERT_EQ(page->cards().size(), 50);
    const qsizetype first = builtCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 50) << "cards far below the view wait";
    // The cards in view are built in their wide form, with their texts.
    OrderCard* top = page->cards().first();
    ASSERT_TRUE(top->isBuilt());
    EXPECT_TRUE(top->isWide());
    EXPECT_EQ(top->lineText(QStringLiteral("order-title")), QStringLiteral("ZL/2026/0050 • Brama"));
    // Nothing built waits above another that is not.
    for (qsizetype i = 1; i < page->cards().size(); ++i)
        EXPECT_TRUE(page->cards().at(i - 1)->isBuilt() || !page->cards().at(i)->isBuilt()) << i;

    auto* area = page->findChild<QScrollArea*>();
    // The page may hold more than one scroll area; the one that contains the first card is the one
    // that scrolls the list.
    for (QScrollArea* candidate : page->findChildren<QScrollArea*>()) {
        if (candidate->isAncestorOf(top))
            area = candidate;
    }
    ASSERT_NE(area, nullptr);
    // Scrolling down a screen at a time reaches the end, building every card on the way.
    for (int step = 0; step < 100 && builtCount() < 50; ++step) {
        // Moves on by the height of the view, so no card is jumped over. The loop stops when the
        // 50 cards are built, or after 100 steps if some never are, so a failure cannot run on
        // without end.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + area->viewport()->height());
        processPendingEvents();
    }
    EXPECT_EQ(builtCount(), 50);
    EXPECT_EQ(page->cards().last()->lineText(QStringLiteral("order-title")), QStringLiteral("ZL/2026/0001 • Brama"));
}

TEST_F(TestOrderListScreen, HeaderDiffersBetweenTheTwoPagesAndFollowsRights)
{
    // One case of the table: the kind of page, two rights, and the header expected from them.
    struct Row {
        const char* name;
        bool ownProduction;
        bool canEditOrders;
        bool canManageInternalProduction;
        bool templateShown;
        bool deadlinesShown;
        const char* primary;
        bool primaryEnabled;
    };
    const Row rows[] = {
        {"orders, editor", false, true, true, true, true, "Nowe zlecenie", true},
        {"orders, no edit right", false, false, true, false, true, "Nowe zlecenie", false},
        {"own production, editor", true, true, true, false, false, "Dodaj produkcję", true},
        {"own production without the production right", true, true, false, false, false, "Dodaj produkcję", false},
    };
    for (const Row& row : rows) {
        Json data = baseData();
        // The role is fixed to worker, so the two flags below make the difference between the
        // rows.
        data["memberRole"] = "worker";
        data["canEditOrders"] = row.canEditOrders;
        data["canManageInternalProduction"] = row.canManageInternalProduction;
        // One customer order and one internal order are loaded, so neither kind of page falls into
        // its empty state and hides what is being compared.
        loadWithOrders({numbered(1), numbered(2, true)}, data);
        auto page = showPage(row.ownProduction);
        QPushButton* templates = button(*page, "order-list-template");
        // A button that was not created and one that is hidden count alike as not shown.
        EXPECT_EQ(templates && templates->isVisible(), row.templateShown) << row.name;
        QPushButton* deadlines = button(*page, "order-list-deadlines");
        EXPECT_EQ(deadlines && deadlines->isVisible(), row.deadlinesShown) << row.name;
        QPushButton* primary = button(*page, "order-list-primary");
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->text(), QString::fromUtf8(row.primary)) << row.name;
        // The main button stays visible without the right but is disabled. On the order page it
        // follows the right to edit orders, on the other the right to manage own production: the
        // last row may edit orders and still has it disabled.
        EXPECT_EQ(primary->isEnabled(), row.primaryEnabled) << row.name;
    }
}

TEST_F(TestOrderListScreen, EachPageListsItsOwnKindAndShowsTheEmptyStateWithoutAny)
{
    // With internal orders alone, the same data leaves one page empty and fills the other.
    loadWithOrders({numbered(1, true), numbered(2, true)});
    auto orders = showPage(false);
    EXPECT_TRUE(orders->findChild<QWidget*>(QStringLiteral("order-list-kind-empty"))->isVisible());
    EXPECT_FALSE(orders->findChild<QWidget*>(QStringLiteral("order-list-body"))->isVisible());
    EXPECT_TRUE(button(*orders, "order-list-primary")->isVisible()) << "the header stays";
    EXPECT_TRUE(orders->cards().isEmpty());

    auto own = showPage(true);
    EXPECT_FALSE(own->findChild<QWidget*>(QStringLiteral("order-list-kind-empty"))->isVisible());
    EXPECT_EQ(own->cards().size(), 2);
    // Two orders of 1.5 square metres give 3.0.
    EXPECT_EQ(text(*own, "order-list-summary"), QStringLiteral("2 zleceń • 3.0 m²"));
}

TEST_F(TestOrderListScreen, SelectorsSitSideBySideOnAWidePageAndStackOnANarrowOne)
{
    loadWithOrders({numbered(1)});
    // Whether the sort and stage selectors share a row: compare where they sit.
    const auto sideBySide = [](QWidget& page) {
        auto* sort = page.findChild<QWidget*>(QStringLiteral("order-list-sort"));
        auto* stage = page.findChild<QWidget*>(QStringLiteral("order-list-stage"));
        // Both positions are converted to the page's coordinates, because the selectors may sit in
        // different parents; equal heights mean the same row.
        return sort->mapTo(&page, QPoint()).y() == stage->mapTo(&page, QPoint()).y();
    };
    auto wide = showPage(false, QSize(1280, 900));
    EXPECT_TRUE(sideBySide(*wide));
    auto narrow = showPage(false, QSize(700, 900));
    EXPECT_FALSE(sideBySide(*narrow));
    // Resizing the wide page checks that the arrangement follows later changes and is not settled
    // once when the page is built.
    wide->resize(700, 900);
    processPendingEvents();
    EXPECT_FALSE(sideBySide(*wide)) << "a page made narrower stacks them again";
}

TEST_F(TestOrderListScreen, StoreChangesRebuildOnlyTheChangedCards)
{
    loadWithOrders({numbered(1), numbered(2), numbered(3)});
    auto page = showPage();
    ASSERT_EQ(page->cards().size(), 3);
    // The card pointers are kept because identity is what is tested: the same pointer afterwards
    // means the card was left alone.
    const QList<OrderCard*> before = page->cards();

    // Offline: both changes wait in the queue and show at once.
    const std::optional<QString> stageError = runTask(m_store->setOrderStatus(numbered(2), OrderStatus::collected));
    // The store returns a message on refusal and nothing on success.
    ASSERT_FALSE(stageError) << stageError->toStdString();
    runTask(m_store->submitNewOrder(numbered(4)));
    processPendingEvents();

    // The list was 3, 2, 1 and is now 4, 3, 2, 1, so an old card at position i is compared with
    // position i + 1.
    const QList<OrderCard*> after = page->cards();
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.at(0)->order().number, QStringLiteral("ZL/2026/0004"));
    EXPECT_EQ(after.at(1), before.at(0)) << "order 3 did not change";
    EXPECT_NE(after.at(2), before.at(1)) << "order 2 changed its stage";
    EXPECT_EQ(after.at(2)->order().status, OrderStatus::collected);
    EXPECT_EQ(after.at(3), before.at(2)) << "order 1 did not change";
}

TEST_F(TestOrderListScreen, ShowsItsListOnlyOnceTheSavedViewIsKnown)
{
    loadWithOrders({numbered(1), numbered(2), numbered(3)});
    // The page is put together by hand here, because showPage() waits for the saved view and would
    // skip the state this test looks at.
    OrderListScreenServices services;
    services.views = std::make_shared<OrderListViewStore>([this] { return m_views.path(); });
    OrderListView saved;
    saved.filter.query = QStringLiteral("ZL/2026/0002");
    // The scope decides which file a page reads, so it has to be made for the same store and the
    // same kind of page as the one opened below.
    const QString scope = OrderListScreenState::scopeFor(*m_store, false);
    // QFile does not create folders, so the path has to exist before the file can be opened for
    // writing.
    QDir().mkpath(QFileInfo(services.views->fileForScope(scope)).absolutePath());
    QFile file(services.views->fileForScope(scope));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(OrderListViewStore::fileContent(scope, saved));
    // Closing flushes the content, so the worker of the page finds a complete file.
    file.close();

    auto page = std::make_unique<OrderListScreen>(*m_store, false, services);
    page->resize(1280, 900);
    page->show();
    // While the view is still being read no card is made for the default conditions, and neither the list nor
    // the empty state stands there. A worker thread may have read the small file before the page got here; then
    // only the outcome below can be looked at.
    if (page->state().loading()) {
        EXPECT_TRUE(page->cards().isEmpty());
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("order-list-body"))->isVisible());
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("order-list-kind-empty"))->isVisible());
    }

    ASSERT_TRUE(waitUntil([&] { return !page->state().loading(); }));
    // Shown in the same turn as the view came in, before any later paint.
    ASSERT_EQ(page->cards().size(), 1);
    // Three orders are loaded and one card is there, so the saved condition was used for the first
    // list and not applied afterwards.
    EXPECT_EQ(page->cards().first()->order().number, QStringLiteral("ZL/2026/0002"));
    // The search field shows the saved text too; otherwise the list would be narrowed without a
    // visible reason.
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("order-list-search"))->text(), QStringLiteral("ZL/2026/0002"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("order-list-body"))->isVisible());
}

TEST_F(TestOrderListScreen, AKeystrokeAfterAStoreChangeFindsWhatTheChangeMade)
{
    Order walkIn = numbered(3);
    // The third order has a walk-in name, so it does not match the customer's name, and the
    // searches below find two of the three.
    walkIn.customerId.clear();
    walkIn.walkInName = QStringLiteral("Anna Nowak");
    loadWithOrders({numbered(1), numbered(2), walkIn});
    auto page = showPage();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("order-list-search"));
    QTest::keyClicks(search, QStringLiteral("kowalski"));
    processPendingEvents();
    ASSERT_EQ(page->cards().size(), 2);
    search->clear();
    // Clearing the field from code does not emit textEdited, so the filter is reset on the page's
    // state as well.
    page->state().applyFilter(OrderListFilter());
    processPendingEvents();

    // The customer is renamed while nothing is searched; the next search knows the new name.
    Customer renamed = m_store->data().customers.first();
    renamed.name = QStringLiteral("Zakład Stalmet");
    const std::optional<QString> refused = runTask(m_store->updateCustomer(renamed));
    ASSERT_FALSE(refused) << refused->toStdString();
    processPendingEvents();
    QTest::keyClicks(search, QStringLiteral("stalmet"));
    processPendingEvents();
    // The orders themselves did not change, just their customer. Finding both under the new name
    // shows that the search does not rely on names gathered before the rename.
    EXPECT_EQ(page->cards().size(), 2);
    search->clear();
    QTest::keyClicks(search, QStringLiteral("kowalski"));
    processPendingEvents();
    // The old name must find nothing, which rules out a search that adds the new name and keeps
    // the former one.
    EXPECT_TRUE(page->cards().isEmpty());
}

TEST_F(TestOrderListScreen, HeaderButtonsAskForTheirDialogs)
{
    loadWithOrders({numbered(1)});
    auto page = showPage();
    // The page announces what was asked for and carries no result back, so listening to its
    // signals is enough to test the four buttons.
    QSignalSpy newOrder(page.get(), &OrderListScreen::newOrderRequested);
    QSignalSpy templates(page.get(), &OrderListScreen::templatePickerRequested);
    QSignalSpy deadlines(page.get(), &OrderListScreen::deadlinesPanelRequested);
    QSignalSpy organisation(page.get(), &OrderListScreen::workOrganisationRequested);
    button(*page, "order-list-primary")->click();
    button(*page, "order-list-template")->click();
    button(*page, "order-list-deadlines")->click();
    button(*page, "order-list-organisation")->click();
    processPendingEvents();
    EXPECT_EQ(newOrder.size(), 1);
    EXPECT_EQ(templates.size(), 1);
    EXPECT_EQ(deadlines.size(), 1);
    ASSERT_EQ(organisation.size(), 1);
    // This signal carries a list of orders, here the single one that is loaded.
    EXPECT_EQ(organisation.first().first().value<QList<Order>>().size(), 1);
}

TEST_F(TestOrderListScreen, NewOrderWithoutCustomersAndWithoutTheRightShowsANotice)
{
    Json data = baseData();
    // There is no customer to choose, and below the right to add one is taken away, so a new order
    // cannot be started.
    data["customers"] = Json::array();
    data["memberRole"] = "worker";
    data["canManageCustomers"] = false;
    loadWithOrders({numbered(1)}, data);
    auto page = showPage();
    QSignalSpy newOrder(page.get(), &OrderListScreen::newOrderRequested);
    // Starting an order is a coroutine; running it to its end makes sure that a request would have
    // been sent by now.
    runTask(page->startNewOrder());
    EXPECT_EQ(newOrder.size(), 0);
    bool noticed = false;
    // The labels of the whole window are searched, since a notice may be placed above the page and
    // not inside it.
    for (QLabel* label : page->window()->findChildren<QLabel*>())
        noticed = noticed || label->text() == QStringLiteral("Poproś właściciela o dodanie klienta.");
    EXPECT_TRUE(noticed);
}

// ---- the card ---------------------------------------------------------------------------------------------------

class TestOrderCard : public OrdersFixture {
protected:
    // Shows a card on its own at a given width, the value that decides between the wide and the
    // narrow form. The card is given a pointer to the fixture's actions object, which therefore
    // has to outlive it.
    std::unique_ptr<OrderCard> showCard(const Order& order, int width)
    {
        auto card = std::make_unique<OrderCard>(*m_store, order, OrderCardOptions{}, &m_actions, ContactServices{});
        card->resize(width, 400);
        card->show();
        processPendingEvents();
        return card;
    }

    // Lists the entries of the "more" menu in their order. Without the button or its menu the list
    // is empty.
    static QStringList menuEntries(OrderCard& card)
    {
        QStringList out;
        if (auto* more = card.findChild<QToolButton*>(QStringLiteral("order-action-more")); more && more->menu()) {
            for (QAction* action : more->menu()->actions())
                out.append(action->text());
        }
        return out;
    }

    // Gives a button that exists and can be seen, and null otherwise, so tests can ask for
    // presence with one check.
    static QToolButton* iconButton(OrderCard& card, const char* name)
    {
        QToolButton* button = card.findChild<QToolButton*>(QString::fromLatin1(name));
        return button && button->isVisible() ? button : nullptr;
    }

    // Cards send their signals through this object, so a test can listen here without knowing
    // which widget was pressed.
    OrderCardActions m_actions;
};

TEST_F(TestOrderCard, ACardBuiltLaterInAShownListTakesItsFullHeightAtOnce)
{
    loadWithOrders({gateOrder()});
    // One width lies above the limit of 720 pixels and one below, so both forms of the card are
    // covered.
    for (const int width : {1000, 600}) {
        QWidget list;
        list.resize(width, 900);
        list.show();
        OrderCardOptions options;
        // The card starts as an empty placeholder and gets its contents from buildNow(), as
        // happens in a long list.
        options.buildLater = true;
        // The list widget is the parent and deletes the card at the end of the round.
        auto* card = new OrderCard(*m_store, gateOrder(), options, &m_actions, ContactServices{}, &list);
        card->setGeometry(0, 0, width, card->minimumHeight());
        card->show();
        processPendingEvents();
        const int placeholder = card->heightForWidth(width);

        // The list places the card right after building it, before any other turn: the height it then reads must
        // be the one the card keeps once its parts are shown and laid out.
        card->buildNow();
        // Read before events are processed. If the card grew in a later turn, the list would have
        // placed its neighbours by a height that no longer holds.
        const int atOnce = card->heightForWidth(width);
        processPendingEvents();
        EXPECT_EQ(atOnce, card->heightForWidth(width)) << width;
        // A height different from the placeholder's shows that building took effect; otherwise the
        // comparison above would pass with an unbuilt card.
        EXPECT_NE(atOnce, placeholder) << width;
        ASSERT_NE(card->findChild<QToolButton*>(QStringLiteral("order-action-delete")), nullptr);
        EXPECT_TRUE(card->findChild<QToolButton*>(QStringLiteral("order-action-delete"))->isVisible()) << width;
    }
}

TEST_F(TestOrderCard, AtLessThan720PixelsTheFrequentActionsMoveIntoTheMenu)
{
    Json data = baseData();
    // With a phone number the SMS button is enabled, which the last check of this test needs.
    data["customers"][0]["phone"] = "600 700 800";
    loadWithOrders({gateOrder()}, data);

    // 719 is the last width of the narrow form and 720 the first of the wide one, so the two
    // halves of the test sit on either side of the limit.
    auto card = showCard(gateOrder(), 719);
    EXPECT_FALSE(card->isWide());
    EXPECT_EQ(menuEntries(*card), (QStringList{QStringLiteral("Przydziel pracownika"), QStringLiteral("Dodaj element"),
                                               QStringLiteral("Galeria zdjęć"), QStringLiteral("Rozliczenie zlecenia"),
                                               QStringLiteral("Płatność"), QStringLiteral("Wyślij SMS do klienta"),
                                               QStringLiteral("Poprawka lub wada")}));
    EXPECT_EQ(iconButton(*card, "order-action-payment"), nullptr);
    // Deleting keeps its own button even in the narrow form and is not among the menu entries.
    EXPECT_NE(iconButton(*card, "order-action-delete"), nullptr);

    card->resize(720, 400);
    processPendingEvents();
    EXPECT_TRUE(card->isWide());
    // Six of the seven entries have become buttons, which leaves the assignment of a worker in the
    // menu.
    EXPECT_EQ(menuEntries(*card), QStringList{QStringLiteral("Przydziel pracownika")});
    for (const char* name : {"order-action-element", "order-action-settlement", "order-action-gallery",
                             "order-action-sms", "order-action-payment", "order-action-quality"})
        EXPECT_NE(iconButton(*card, name), nullptr) << name;
    EXPECT_TRUE(iconButton(*card, "order-action-sms")->isEnabled());
}

TEST_F(TestOrderCard, ControlsEmitTheirActionWithTheOrderId)
{
    loadWithOrders({gateOrder()});
    const Order order = gateOrder();
    auto card = showCard(order, 1000);
    // This general signal is counted beside the specific ones, to check how the two kinds relate.
    QSignalSpy triggered(&m_actions, &OrderCardActions::triggered);
    QSignalSpy payment(&m_actions, &OrderCardActions::paymentRequested);
    QSignalSpy removal(&m_actions, &OrderCardActions::deleteRequested);
    QSignalSpy edit(&m_actions, &OrderCardActions::editRequested);
    QSignalSpy stage(&m_actions, &OrderCardActions::stageChangeRequested);
    QSignalSpy assign(&m_actions, &OrderCardActions::assignRequested);

    iconButton(*card, "order-action-payment")->click();
    iconButton(*card, "order-action-delete")->click();
    card->findChild<QPushButton*>(QStringLiteral("order-action-edit"))->click();
    auto* selector = card->findChild<QComboBox*>(QStringLiteral("order-stage-selector"));
    ASSERT_NE(selector, nullptr);
    // Emitting activated stands for a choice made by the user; index 2 is the stage "collected",
    // as the value received below shows.
    selector->activated(2);
    // At a width of 1000 the menu holds one entry, the assignment of a worker, so its first action
    // is the one meant.
    card->findChild<QToolButton*>(QStringLiteral("order-action-more"))->menu()->actions().first()->trigger();

    ASSERT_EQ(payment.size(), 1);
    EXPECT_EQ(payment.first().first().toString(), order.id);
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.first().first().toString(), order.id);
    EXPECT_EQ(edit.size(), 1);
    ASSERT_EQ(stage.size(), 1);
    // The new stage is the second argument of the signal.
    EXPECT_EQ(stage.first().at(1).value<OrderStatus>(), OrderStatus::collected);
    EXPECT_EQ(selector->currentText(), QStringLiteral("Przyjęte")) << "the stage shows the order until it changes";
    EXPECT_EQ(assign.size(), 1);
    // Five controls were used and the general signal came four times, so one of them reports
    // through its own signal alone.
    EXPECT_EQ(triggered.size(), 4);
}

TEST_F(TestOrderCard, WithoutTheEditRightTheStageIsAChipAndNothingEdits)
{
    Json data = baseData();
    // As a worker with these three rights switched off, the user can look at the order but not
    // edit it, see its prices or assign anyone.
    data["memberRole"] = "worker";
    data["canEditOrders"] = false;
    data["canViewPrices"] = false;
    data["canManageEmployees"] = false;
    loadWithOrders({gateOrder()}, data);
    Order order = gateOrder();
    // The order has a price, so the missing badge and the empty price line come from the missing
    // right and not from missing data.
    order.revenueGross = 500;
    auto card = showCard(order, 1000);
    // The selector is not created at all, which a search for the widget shows; a hidden one would
    // still be found. A plain label takes its place.
    EXPECT_EQ(card->findChild<QComboBox*>(QStringLiteral("order-stage-selector")), nullptr);
    auto* chip = card->findChild<QLabel*>(QStringLiteral("order-stage-chip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("Przyjęte"));
    EXPECT_EQ(card->findChild<QPushButton*>(QStringLiteral("order-action-edit")), nullptr);
    // Here null covers a button that is hidden as well as one that does not exist.
    EXPECT_EQ(iconButton(*card, "order-action-delete"), nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("order-payment-badge")), nullptr) << "no prices";
    EXPECT_EQ(card->lineText(QStringLiteral("order-price")), QString());
    EXPECT_EQ(card->lineText(QStringLiteral("order-customer")), QStringLiteral("Jan Kowalski • 1 szt. • 4.00 m²"))
        << "the other lines stay";
    EXPECT_FALSE(iconButton(*card, "order-action-sms")->isEnabled()) << "the customer has no phone";
    // The SMS button stays visible but disabled, and its tooltip gives the reason.
    EXPECT_EQ(iconButton(*card, "order-action-sms")->toolTip(), QStringLiteral("Klient nie ma numeru telefonu"));
}

} // namespace
} // namespace tinctoria::test
