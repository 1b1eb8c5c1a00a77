/*
 * Checks which controls an order card offers for an order, a set of rights and three flags:
 * whether actions are shown, whether the card is wide, and whether the customer has a phone
 * number. Each test builds an order with customerOrder(), changes what the case needs, calls
 * orderCardActionLayout and inspects the result. Action lists are compared as whole ordered lists
 * through actionsOf(), so moving a button breaks a test just as removing one does.
 */
#include "support/TestSupport.h"

#include "orders/OrderCardActionLayout.h"

namespace tinctoria {
namespace {

using A = OrderCardAction;

// Keeps just the action of each control, so list comparisons say nothing about whether a control
// is enabled; that has to be checked on the control itself.
QList<A> actionsOf(const QList<OrderCardControl>& controls)
{
    QList<A> out;
    for (const OrderCardControl& control : controls)
        out.append(control.action);
    return out;
}

// Filled by position. A right added to the end of the struct would keep its default here until
// another value is written.
OrderCardRights allRights() { return OrderCardRights{true, true, true, true, true}; }

Order customerOrder()
{
    Order order;
    order.id = QStringLiteral("o-1");
    order.customerId = QStringLiteral("c-1");
    order.areaM2 = 2.0;
    return order;
}

TEST(TestOrderCardActionLayout, NarrowCardsMoveTheFrequentActionsIntoTheMenu)
{
    const Order order = customerOrder();
    const OrderCardActionLayout wide = orderCardActionLayout(order, allRights(), true, true, true);
    EXPECT_EQ(actionsOf(wide.iconButtons),
              (QList<A>{A::addElement, A::settlement, A::gallery, A::sms, A::payment, A::quality, A::measurements,
                        A::acceptanceProtocol, A::releaseProtocol, A::deleteOrder}));
    EXPECT_EQ(actionsOf(wide.menu), QList<A>{A::assign});

    const OrderCardActionLayout narrow = orderCardActionLayout(order, allRights(), true, false, true);
    // Six of the ten wide icons leave the row and join assign in the menu, giving seven entries.
    // The menu has its own sequence: gallery comes before settlement and payment before sms, the
    // reverse of the icon row.
    EXPECT_EQ(actionsOf(narrow.iconButtons),
              (QList<A>{A::measurements, A::acceptanceProtocol, A::releaseProtocol, A::deleteOrder}));
    EXPECT_EQ(actionsOf(narrow.menu),
              (QList<A>{A::assign, A::addElement, A::gallery, A::settlement, A::payment, A::sms, A::quality}));
    EXPECT_TRUE(wide.menuButton && narrow.menuButton);
}

TEST(TestOrderCardActionLayout, RightsDecideWhatIsOffered)
{
    const Order order = customerOrder();
    // Starts from the default rights and sets one, so this test relies on the others being false
    // by default. What remains offered needs neither the edit right nor the price right.
    OrderCardRights viewer;
    viewer.companyKnown = true;
    const OrderCardActionLayout wide = orderCardActionLayout(order, viewer, true, true, true);
    EXPECT_FALSE(wide.stageSelector);
    EXPECT_FALSE(wide.edit);
    EXPECT_TRUE(wide.qrCode);
    EXPECT_EQ(actionsOf(wide.iconButtons),
              (QList<A>{A::sms, A::quality, A::measurements, A::acceptanceProtocol, A::releaseProtocol}));
    EXPECT_TRUE(wide.menu.isEmpty()) << "no assignment without the right";
    EXPECT_TRUE(wide.completion.isEmpty());

    // The edit right brings addElement and gallery into the menu, while settlement and payment
    // stay out because prices are still hidden.
    OrderCardRights editorWithoutPrices = viewer;
    editorWithoutPrices.canEditOrders = true;
    const OrderCardActionLayout narrow = orderCardActionLayout(order, editorWithoutPrices, true, false, false);
    EXPECT_EQ(actionsOf(narrow.menu), (QList<A>{A::addElement, A::gallery, A::sms, A::quality}));
    // Index 2 is sms in the list compared just above. Without a phone the entry stays visible but
    // disabled, and its text gives the reason.
    EXPECT_FALSE(narrow.menu.at(2).enabled) << "no phone: the SMS entry is disabled";
    EXPECT_EQ(orderCardActionText(A::sms, false), QStringLiteral("Klient nie ma numeru telefonu"));

    // With actions switched off even full rights leave no buttons; the QR code alone survives.
    const OrderCardActionLayout withoutActions = orderCardActionLayout(order, allRights(), false, true, true);
    EXPECT_FALSE(withoutActions.stageSelector);
    EXPECT_FALSE(withoutActions.menuButton);
    EXPECT_TRUE(withoutActions.iconButtons.isEmpty());
    EXPECT_TRUE(withoutActions.qrCode);
}

TEST(TestOrderCardActionLayout, OwnProductionHasNoEditNorProtocols)
{
    Order order = customerOrder();
    order.customerId.clear();
    order.isInternal = true;
    const OrderCardActionLayout layout = orderCardActionLayout(order, allRights(), true, true, false);
    EXPECT_TRUE(layout.installation);
    EXPECT_FALSE(layout.edit);
    EXPECT_FALSE(actionsOf(layout.iconButtons).contains(A::acceptanceProtocol));
    EXPECT_FALSE(actionsOf(layout.iconButtons).contains(A::releaseProtocol));

    // One right is taken away from the full set, so the missing installation control can be traced
    // to it.
    OrderCardRights noProduction = allRights();
    noProduction.canAccessInternalProduction = false;
    EXPECT_FALSE(orderCardActionLayout(order, noProduction, true, true, false).installation);
}

TEST(TestOrderCardActionLayout, CompletionButtons)
{
    Order order = customerOrder();
    // Order and item both lack an area and the painting price is 0, which calls for both
    // completion buttons.
    order.areaM2 = 0;
    OrderItem item;
    item.name = QStringLiteral("Brama");
    item.quantity = 1;
    order.items = {item};
    order.paintingPricePerM2 = 0;
    const OrderCardActionLayout layout = orderCardActionLayout(order, allRights(), true, true, true);
    EXPECT_EQ(layout.completion, (QList<A>{A::completeArea, A::completeQuote}));

    OrderCardRights noPrices = allRights();
    noPrices.canViewPrices = false;
    EXPECT_EQ(orderCardActionLayout(order, noPrices, true, true, true).completion, QList<A>{A::completeArea});

    // Each copy changes one condition: wheel orders have no area to complete, and without items
    // there is nothing to enter it on.
    Order wheels = order;
    wheels.isWheelRenovation = true;
    EXPECT_FALSE(orderCardActionLayout(wheels, allRights(), true, true, true).completion.contains(A::completeArea));
    Order noItems = order;
    noItems.items.clear();
    EXPECT_FALSE(orderCardActionLayout(noItems, allRights(), true, true, true).completion.contains(A::completeArea));
}

} // namespace
} // namespace tinctoria
