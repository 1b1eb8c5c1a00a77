// The order pages, the order card in its forms and the customer contact dialogs.

#include "GalleryFixture.h"

#include "orders/ui/card/CustomerSmsDialog.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/card/OrderEmailDialog.h"
#include "orders/ui/list/OrderListScreen.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// All keys are written even when there is nothing to say. A missing phone or e-mail is an empty
// string, as for c-2, so the screens also meet a customer who has neither.
Json customer(const char* id, const char* name, const char* phone, const char* email)
{
    Json row = Json::object();
    row["id"] = id;
    row["name"] = name;
    row["taxId"] = "";
    row["address"] = "";
    row["phone"] = phone;
    row["email"] = email;
    row["notes"] = "";
    row["defaultRateM2"] = 0.0;
    return row;
}

// The number n drives most of the variety, so changing an n changes several things at once. For n
// = 1 the order is ZL/2026/0001 with quantity 2, received a day ago, painted, unpaid and mat. For
// n = 3 it has quantity 4, was received three days ago, and is accepted, paid and mat.
Order sampleOrder(int n, const char* customerId, const char* items, const char* ral, double area, int dueInDays)
{
    Order order;
    // The number is padded with zeros to 12 digits so that the id keeps the shape of a UUID; n = 1
    // ends in 000000000001. Two orders with the same n would share an id.
    order.id = QStringLiteral("9c0d2a6e-1111-4a8e-9a55-%1").arg(n, 12, 10, QLatin1Char('0'));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    order.customerId = QString::fromUtf8(customerId);
    order.itemName = QString::fromUtf8(items);
    order.quantity = 1 + n % 4;
    order.areaM2 = area;
    order.ralColor = QString::fromUtf8(ral);
    const Instant now = Clock::nowUtc();
    // Dates are counted back from the current time, so an order keeps its age in days while the
    // printed dates move with the day of the run. The widening to qint64 comes before the
    // multiplication, which keeps the seconds out of int range limits.
    order.receivedAt = now.addSecs(-qint64(n) * 86400).toLocal();
    // Zero means no due date at all, not due today. A negative value gives an overdue order, such
    // as -2 for two days ago.
    if (dueInDays != 0)
        order.dueAt = now.addSecs(qint64(dueInDays) * 86400).toLocal();
    order.acceptedByName = QStringLiteral("Anna Wiśniewska");
    order.paintingPricePerM2 = 65.0;
    // An area of 12.4 gives 12.4 × 65 = 806. An area of 0.0 gives no revenue, which is the case
    // for orders 5 and 7.
    order.revenueGross = area * 65.0;
    // The amount and the status below use the same test, so they agree. Of the numbers used here
    // only 3 is divisible by 3, and that order is paid in full with 22 × 65 = 1430.
    order.amountPaid = n % 3 == 0 ? order.revenueGross : 0.0;
    order.paymentStatus = n % 3 == 0 ? QStringLiteral("paid") : QStringLiteral("unpaid");
    // Orders 1 and 5 leave a remainder of 1 and come out painted; 2, 3 and 7 are accepted.
    order.status = n % 4 == 1 ? OrderStatus::painted : OrderStatus::accepted;
    // The single item repeats the name, quantity, area and colour of the order itself, so the two
    // levels agree wherever a screen reads them. A caller that changes one of these fields later
    // has to change the item as well.
    OrderItem item;
    item.id = order.id + QStringLiteral("-1");
    item.name = order.itemName;
    item.quantity = order.quantity;
    item.areaM2 = area;
    item.ralColor = order.ralColor;
    item.finish = n % 2 ? QStringLiteral("mat") : QStringLiteral("połysk");
    order.items = {item};
    return order;
}

class GalleryOrderList : public GalleryFixture {
protected:
    // Customers and rights are loaded in both cases, so the empty list differs from the full one
    // by its orders alone.
    void loadOrders(bool withOrders = true)
    {
        Json extra = Json::object();
        extra["canViewPrices"] = true;
        extra["canEditOrders"] = true;
        extra["canManageEmployees"] = true;
        extra["customers"] = Json::array({customer("c-1", "Stalbud Sp. z o.o.", "600 700 800", "biuro@stalbud.pl"),
                                          customer("c-2", "Jan Kowalczyk", "", ""),
                                          customer("c-3", "Ogrodzenia Łęczna", "+48 81 531 22 10", "")});
        Json orders = Json::array();
        if (withOrders) {
            // A walk-in has no customer id and carries its own name and phone. The billing fields
            // are changed after sampleOrder has worked out the revenue, so revenueGross stays at
            // 0.0 × 65 = 0 and does not follow the price of 400.
            Order walkIn = sampleOrder(7, "", "Felgi 17\"", "RAL 9005", 0.0, 0);
            walkIn.walkInName = QStringLiteral("Piotr Zieliński");
            walkIn.walkInPhone = QStringLiteral("512 300 400");
            walkIn.isWheelRenovation = true;
            walkIn.paintingBillingMode = QStringLiteral("set");
            walkIn.paintingPricePerItem = 400;
            // The due days cover an order due tomorrow, one two days late, one six days ahead and
            // two without a date.
            const QList<Order> list{sampleOrder(1, "c-1", "Brama przesuwna", "RAL 7016", 12.4, 1),
                                    sampleOrder(2, "c-2", "Balustrada balkonowa", "RAL 9016", 6.25, -2),
                                    sampleOrder(3, "c-3", "Panele ogrodzeniowe", "RAL 6005", 22.0, 6), walkIn,
                                    sampleOrder(5, "c-1", "Konstrukcja stalowa", "RAL 3020", 0.0, 0)};
            for (const Order& order : list)
                orders.push_back(order.toJson());
        }
        extra["orders"] = orders;
        loadWorkshop(extra);
    }

    OrderListScreenServices services()
    {
        OrderListScreenServices out;
        // The store gets a function that returns the folder rather than the path itself. It
        // captures this, so the fixture has to outlive every screen that holds the store. Saved
        // list views go to a temporary folder and cannot carry over from an earlier run.
        out.views = std::make_shared<OrderListViewStore>([this] { return m_views.path(); });
        return out;
    }

    QTemporaryDir m_views;
    // The cards get the address of this object, so it lives in the fixture and not inside the
    // lambda that builds the card.
    OrderCardActions m_actions;
};

TEST_F(GalleryOrderList, OrderList)
{
    loadOrders();
    render(QStringLiteral("order-list"), [&] { return new OrderListScreen(*m_store, false, services()); });
}

TEST_F(GalleryOrderList, OrderListEmpty)
{
    loadOrders(false);
    render(QStringLiteral("order-list-empty"), [&] { return new OrderListScreen(*m_store, false, services()); });
}

TEST_F(GalleryOrderList, OrderListFiltered)
{
    loadOrders();
    render(QStringLiteral("order-list-filtered"), [&] {
        auto* screen = new OrderListScreen(*m_store, false, services());
        // The filter is set only after the state has finished loading, so that it acts on loaded
        // orders. Pending events are then processed to let the list catch up before the screen is
        // handed over. Leaving case aside, the word occurs in just one item name, that of order 1.
        waitUntil([&] { return !screen->state().loading(); });
        screen->state().applyFilter(OrderListFilter{}.copyWith({.query = QStringLiteral("brama")}));
        processPendingEvents();
        return screen;
    });
}

TEST_F(GalleryOrderList, OwnProductionEmpty)
{
    loadOrders();
    // The same five orders are loaded, but none of them is marked as internal, so the own
    // production page has nothing to list.
    render(QStringLiteral("own-production-empty"), [&] { return new OrderListScreen(*m_store, true, services()); });
}

TEST_F(GalleryOrderList, CardForms)
{
    loadOrders();
    // This needs a non-empty list, which loadOrders gives by default. The order is copied, so the
    // cards do not depend on a reference into the store's data.
    const Order order = m_store->data().orders.first();
    render(QStringLiteral("order-card"),
           [&] { return new OrderCard(*m_store, order, OrderCardOptions{}, &m_actions, ContactServices{}); });
    render(QStringLiteral("order-card-compact"), [&] {
        // The options are filled by position, so reordering the fields of OrderCardOptions would
        // change this picture without a compile error if the types still fit.
        return new OrderCard(*m_store, order, OrderCardOptions{false, true, [] {}}, &m_actions, ContactServices{});
    });
}

TEST_F(GalleryOrderList, ContactDialogs)
{
    loadOrders();
    const Order order = m_store->data().orders.first();
    render(QStringLiteral("customer-sms-dialog"), [&] {
        // The number is shorter than the 600 700 800 of customer c-1, so the dialog is drawn with
        // an unfinished phone number.
        return new CustomerSmsDialog(QStringLiteral("600 700"), QStringLiteral("Dzień dobry, zlecenie gotowe."));
    });
    render(QStringLiteral("order-email-dialog"),
           [&] { return new OrderEmailDialog(order, QStringLiteral("biuro@stalbud.pl"), {}); });
}

} // namespace
} // namespace tinctoria::test
