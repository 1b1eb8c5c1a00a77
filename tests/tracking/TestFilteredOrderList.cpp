/*
 * Checks how order lists are filtered, sorted, paged and searched, and how the lower-cased search
 * texts kept for each order follow changes to the data. Orders and customers are built in memory
 * and passed to filterAndSortOrders, either with name and phone lookups or with prepared
 * OrderSearchTexts. The later tests share one table of store changes: each change is applied to
 * copies of a fixed register, the prepared texts are updated, and the outcome is compared with
 * texts made from scratch. The expected counts in that table depend on the register's layout, so
 * the two must be changed together.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/FilteredOrderList.h"
#include "tracking/OrderCustomerIndex.h"
#include "tracking/OrderSearchText.h"

#include <functional>
#include <string>

namespace tinctoria {
namespace {

using test::listItem;
using test::listOrder;
using test::localAt;
using test::withItems;

// Makes orders one hour apart, oldest first, each with a single item of 0.5 m², so that the
// expected counts, areas and first and last rows can be worked out from the index alone.
QList<Order> manyOrders(int count)
{
    QList<Order> orders;
    for (int i = 0; i < count; ++i) {
        // The number is i + 1 padded with zeros to four digits, so index 0 gives "ZL/2026/0001"
        // and index 159 gives "ZL/2026/0160".
        Order order = withItems(listOrder(QStringLiteral("ZL/2026/%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                          localAt(2026, 1, 1).addSecs(qint64(i) * 3600)),
                                {listItem(QStringLiteral("Element"), QStringLiteral("RAL 9005"), 0.5)});
        order.isInternal = i % 4 == 3; // every fourth order is own production
        orders.append(order);
    }
    return orders;
}

TEST(TestFilteredOrderList, CountsAndAreaCoverEveryMatchNotOnlyThePage)
{
    test::LocalZone zone;
    const QList<Order> orders = manyOrders(160); // 120 customer orders, 40 own production
    const FilteredOrderList list =
        filterAndSortOrders(orders, true, {}, {}, OrderListFilter(), false, OrderListSort::newest, localAt(2026, 3, 1));
    EXPECT_EQ(list.count(), 120);
    // 120 customer orders of 0.5 m² give 60, the area of the full result and not of the 50 rows on
    // a first page.
    EXPECT_DOUBLE_EQ(list.totalAreaM2, 60.0);
    // Paging shows 50, then 100, then everything.
    EXPECT_EQ(list.firstRows(50).size(), 50);
    EXPECT_EQ(list.firstRows(100).size(), 100);
    // Asking for more rows than there are returns the 120 that exist.
    EXPECT_EQ(list.firstRows(150).size(), 120);
    // Order 0160 has index 159, and 159 % 4 is 3, so it is own production and is filtered out;
    // 0159 is then the newest left.
    EXPECT_EQ(list.firstRows(50).first().number, QStringLiteral("ZL/2026/0159")); // newest customer order
    EXPECT_EQ(list.all().last().number, QStringLiteral("ZL/2026/0001"));
}

// A start date after the end date is treated as a range that no order fits, and the count, area
// and page all have to agree on that.
TEST(TestFilteredOrderList, InvertedRangeGivesAnEmptyListAndZeroArea)
{
    test::LocalZone zone;
    OrderListFilter inverted;
    inverted.from = QDate(2026, 1, 3);
    inverted.to = QDate(2026, 1, 2);
    const FilteredOrderList list =
        filterAndSortOrders(manyOrders(10), true, {}, {}, inverted, false, OrderListSort::newest, localAt(2026, 3, 1));
    EXPECT_EQ(list.count(), 0);
    EXPECT_DOUBLE_EQ(list.totalAreaM2, 0.0);
    EXPECT_TRUE(list.firstRows(50).isEmpty());
}

// Covers the three ways an order can name its customer: by the id of a registered one, by its own
// walk-in name and phone, and by an id that the register does not hold.
TEST(TestFilteredOrderList, SearchFindsCustomersThroughTheIndex)
{
    test::LocalZone zone;
    Customer first;
    first.id = QStringLiteral("c-1");
    first.name = QStringLiteral("Stal-Pol");
    first.phone = QStringLiteral("111");
    Customer duplicate = first; // the store's lookup takes the first customer with an id
    duplicate.name = QStringLiteral("Inna nazwa");
    const OrderCustomerIndex customers({first, duplicate});

    Order registered = listOrder(QStringLiteral("ZL/2026/0001"), localAt(2026, 1, 1));
    registered.customerId = first.id;
    Order walkIn = listOrder(QStringLiteral("ZL/2026/0002"), localAt(2026, 1, 2));
    walkIn.walkInName = QStringLiteral("Stal Jan");
    walkIn.walkInPhone = QStringLiteral("222");
    Order unknown = listOrder(QStringLiteral("ZL/2026/0003"), localAt(2026, 1, 3));
    // No customer has this id, so the lookup must give an empty name and the order must still take
    // part in the search.
    unknown.customerId = QStringLiteral("c-gone");

    EXPECT_EQ(customers.name(registered), QStringLiteral("Stal-Pol"));
    EXPECT_EQ(customers.phone(walkIn), QStringLiteral("222"));
    EXPECT_EQ(customers.name(unknown), QString());
    // An order without a customer id has no registered customer, and the result is a null pointer
    // that callers have to check for.
    EXPECT_EQ(customers.registeredCustomer(walkIn), nullptr);

    // Both lookups hold the index by reference, so it has to outlive every search that uses them.
    const CustomerTextOf name = [&](const Order& order) { return customers.name(order); };
    const CustomerTextOf phone = [&](const Order& order) { return customers.phone(order); };
    // Runs one search and returns the last digit of each number found. Sorting by oldest makes the
    // expected order follow the dates, 1 before 2.
    const auto numbers = [&](const QString& query) {
        OrderListFilter filter;
        filter.query = query;
        const FilteredOrderList list = filterAndSortOrders({registered, walkIn, unknown}, true, name, phone, filter,
                                                           false, OrderListSort::oldest, localAt(2026, 3, 1));
        QStringList out;
        for (const Order& order : list.all())
            out.append(order.number.right(1));
        return out;
    };
    // "stal" is found in the registered name "Stal-Pol" and in the walk-in name "Stal Jan",
    // whatever the case of the letters.
    EXPECT_EQ(numbers(QStringLiteral("stal")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // Only the duplicate bears this name, and the index stops at the first customer with the id,
    // so nothing is found.
    EXPECT_EQ(numbers(QStringLiteral("inna")), QStringList());
    EXPECT_EQ(numbers(QStringLiteral("222")), QStringList({QStringLiteral("2")}));
}

} // namespace
} // namespace tinctoria

namespace tinctoria {
namespace {

// Prepared texts belong to one set of orders, one set of customers and one kind of list; isFor
// must refuse them when any of the three differs.
TEST(TestOrderSearchTexts, KnowWhenTheyAreStale)
{
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Stal-Pol");
    const QList<Customer> customers{customer};
    Order order = test::listOrder(QStringLiteral("ZL/2026/0001"), Instant());
    order.customerId = customer.id;
    Order internal = test::listOrder(QStringLiteral("PW/2026/0001"), Instant());
    internal.isInternal = true;
    const QList<Order> orders{order, internal};

    const OrderSearchTexts texts(orders, customers, false);
    // Pieces without a value keep their separating spaces, as the run before the name and the one
    // at the end show. This exact comparison breaks if the pieces or their order change.
    EXPECT_EQ(texts.textOf(0).toString(), QStringLiteral("zl/2026/0001 elementy   stal-pol "));
    EXPECT_TRUE(texts.textOf(1).isEmpty()); // the other kind of list
    const QList<Order> sameOrders = orders;
    const QList<Customer> sameCustomers = customers;
    EXPECT_TRUE(texts.isFor(sameOrders, sameCustomers, false));
    EXPECT_FALSE(texts.isFor(orders, customers, true));

    // Writing to a copied QList detaches it, so the lists the texts were made from stay as they
    // were and only the copy differs.
    QList<Order> changedOrders = orders;
    changedOrders[0].number = QStringLiteral("ZL/2026/0002");
    EXPECT_FALSE(texts.isFor(changedOrders, customers, false));
    QList<Customer> renamed = customers;
    renamed[0].name = QStringLiteral("Inna");
    EXPECT_FALSE(texts.isFor(orders, renamed, false));
    // Texts that were never made for anything do not even match empty lists, so a default object
    // cannot pass for one already prepared.
    EXPECT_FALSE(OrderSearchTexts().isFor(QList<Order>(), QList<Customer>(), false));
}

// Every text of the list, as made from scratch.
QStringList allTexts(const OrderSearchTexts& texts, qsizetype count)
{
    // Reads by position in the order list. Own production orders have an entry too, an empty one,
    // so the indexes match those of the orders.
    QStringList out;
    for (qsizetype i = 0; i < count; ++i)
        out.append(texts.textOf(i).toString());
    return out;
}

// A register of two customers and six orders (the last one own production), and the changes the store makes to
// them, each with the number of texts it makes again.
struct SearchedLists {
    QList<Order> orders;
    QList<Customer> customers;
};

// Orders at even places belong to c-1 and those at odd places to c-2, and the last is own
// production. On the customer page c-1 therefore has three texts (0, 2, 4) and c-2 only two (1,
// 3), which is where the counts 3 and 2 in the table come from.
SearchedLists searchedLists()
{
    Customer stal;
    stal.id = QStringLiteral("c-1");
    stal.name = QStringLiteral("Stal-Pol");
    stal.phone = QStringLiteral("600 100 200");
    Customer kowalski;
    kowalski.id = QStringLiteral("c-2");
    kowalski.name = QStringLiteral("Jan Kowalski");
    SearchedLists lists;
    lists.customers = {stal, kowalski};
    for (int i = 0; i < 6; ++i) {
        Order order = test::withItems(
            test::listOrder(QStringLiteral("ZL/2026/%1").arg(i + 1), Instant(), QStringLiteral("o-%1").arg(i)),
            {test::listItem(QStringLiteral("Brama"), QStringLiteral("RAL 7016"), 1.0)});
        order.customerId = i % 2 ? kowalski.id : stal.id;
        order.isInternal = i == 5;
        lists.orders.append(order);
    }
    return lists;
}

// One row of the table: apply edits both lists in place, and remade is the number of texts that a
// single update must make again when it starts from an untouched searchedLists().
struct StoreChange {
    const char* change;
    std::function<void(QList<Order>&, QList<Customer>&)> apply;
    qsizetype remade;
};

// The order of the rows matters: the search test below picks some by position, so a row put in the
// middle changes which ones it combines.
QList<StoreChange> storeChanges()
{
    return {
        {"nothing, a copy of the lists", [](QList<Order>&, QList<Customer>&) {}, 0},
        {"every order read again with the same values (a refresh)",
         [](QList<Order>& list, QList<Customer>&) {
             // The round trip through JSON gives equal orders in new storage, so zero remade texts
             // is reached only if orders are compared by value and not by shared data.
             for (Order& order : list)
                 order = Order::fromJson(order.toJson());
         },
         0},
        {"the register read again with the same values",
         [](QList<Order>&, QList<Customer>& people) {
             for (Customer& customer : people)
                 customer = Customer::fromJson(customer.toJson());
         },
         0},
        {"the stage of one order, which is not searched",
         [](QList<Order>& list, QList<Customer>&) { list[2].status = OrderStatus::collected; }, 0},
        {"an item's colour",
         [](QList<Order>& list, QList<Customer>&) { list[1].items[0].ralColor = QStringLiteral("RAL 9005"); }, 1},
        {"an item added to one order",
         [](QList<Order>& list, QList<Customer>&) {
             list[2].items.append(test::listItem(QStringLiteral("Furtka"), QStringLiteral("RAL 3020")));
         },
         1},
        {"the number of one order",
         [](QList<Order>& list, QList<Customer>&) { list[0].number = QStringLiteral("ZL/2026/77"); }, 1},
        {"a customer's phone: that customer's three orders",
         [](QList<Order>&, QList<Customer>& people) { people[0].phone = QStringLiteral("601 300 400"); }, 3},
        {"a customer deleted: that customer's three orders",
         [](QList<Order>&, QList<Customer>& people) { people.removeFirst(); }, 3},
        // The lookup takes the first customer with an id.
        {"a second customer with a taken id, which no lookup finds",
         [](QList<Order>&, QList<Customer>& people) {
             Customer duplicate = people[0];
             duplicate.name = QStringLiteral("Inna nazwa");
             people.append(duplicate);
         },
         0},
        {"a customer with a taken id put first, which every lookup finds now",
         [](QList<Order>&, QList<Customer>& people) {
             // Copies c-2, whose orders on this page are 1 and 3; order 5 is own production and
             // has no text, so two are remade.
             Customer duplicate = people[1];
             duplicate.name = QStringLiteral("Inna nazwa");
             people.prepend(duplicate);
         },
         2},
        {"one order given to the other customer",
         [](QList<Order>& list, QList<Customer>&) { list[0].customerId = QStringLiteral("c-2"); }, 1},
        {"one order given to a one-off customer",
         [](QList<Order>& list, QList<Customer>&) {
             // The id is cleared as well, so that the name and phone come from the walk-in fields
             // and no longer from the register.
             list[1].customerId.clear();
             list[1].walkInName = QStringLiteral("Anna Nowak");
             list[1].walkInPhone = QStringLiteral("602 500 600");
         },
         1},
        // The page of the workshop's orders: one that moves to own production leaves it with no text to make,
        // one that comes back from it needs its text made.
        {"an order moved to own production", [](QList<Order>& list, QList<Customer>&) { list[3].isInternal = true; },
         0},
        {"an order back from own production", [](QList<Order>& list, QList<Customer>&) { list[5].isInternal = false; },
         1},
        {"the order moved to the top, the others in their places",
         [](QList<Order>& list, QList<Customer>&) { list.move(4, 0); }, 0},
        {"a new order and one deleted",
         [](QList<Order>& list, QList<Customer>&) {
             Order added = list.first();
             // A new id and number make the copy a different order, the one text to make. The
             // order removed at the end is own production and had no text, and the rest only shift
             // by one place.
             added.id = QStringLiteral("o-new");
             added.number = QStringLiteral("ZL/2026/99");
             list.prepend(added);
             list.removeLast();
         },
         1},
        {"a customer renamed while an order moved",
         [](QList<Order>& list, QList<Customer>& people) {
             // Finds the customer by id and not by position, because this row also runs after
             // others that add or remove customers.
             for (Customer& customer : people) {
                 if (customer.id == QLatin1String("c-2"))
                     customer.name = QStringLiteral("Zakład Stalmet");
             }
             // Moves order 0 to place 3. Only the two customer orders of c-2 need new texts,
             // although four orders change their places.
             list.move(0, 3);
         },
         2},
    };
}

TEST(TestOrderSearchTexts, FollowAChangeByRemakingOnlyTheOrdersItChanged)
{
    const SearchedLists lists = searchedLists();
    for (const StoreChange& row : storeChanges()) {
        QList<Order> changedOrders = lists.orders;
        QList<Customer> changedCustomers = lists.customers;
        row.apply(changedOrders, changedCustomers);
        // Made from the untouched lists, so that the update has the whole change to follow.
        OrderSearchTexts texts(lists.orders, lists.customers, false);
        EXPECT_EQ(texts.update(changedOrders, changedCustomers), row.remade) << row.change;
        // The count alone would not show a text that was wrongly kept or put at the wrong place,
        // so every text is also compared with a fresh set.
        const OrderSearchTexts fresh(changedOrders, changedCustomers, false);
        EXPECT_EQ(allTexts(texts, changedOrders.size()), allTexts(fresh, changedOrders.size())) << row.change;
        EXPECT_TRUE(texts.isFor(changedOrders, changedCustomers, false)) << row.change;
    }
}

// After each change, and after two changes one upon the other, a search through the texts brought up to date finds
// what one through texts made from scratch finds, and what a search that gathers every text on the spot finds.
TEST(TestOrderSearchTexts, SearchesAfterAChangeFindWhatAFreshSearchFinds)
{
    // Together these reach names, phones, items, colours and numbers, including values that exist
    // only after a change: "zl/2026/7" matches nothing until an order is renumbered to ZL/2026/77.
    const QStringList queries = {QStringLiteral("stal"),       QStringLiteral("kowal"),     QStringLiteral("ral 9005"),
                                 QStringLiteral("brama"),      QStringLiteral("601"),       QStringLiteral("furtka"),
                                 QStringLiteral("anna nowak"), QStringLiteral("zl/2026/7"), QStringLiteral("inna"),
                                 QStringLiteral("stalmet")};
    // A null texts pointer selects the search that gathers names and phones through an index built
    // here from the given customers. The ids keep the list's order, so a different order fails as
    // well as a different match.
    const auto found = [](const QList<Order>& orders, const OrderSearchTexts* texts, const QList<Customer>& customers,
                          const QString& query) {
        OrderListFilter filter;
        filter.query = query;
        const OrderCustomerIndex index(customers);
        const FilteredOrderList list =
            texts ? filterAndSortOrders(orders, *texts, true, filter, false, OrderListSort::oldest)
                  : filterAndSortOrders(
                      orders, true, [&](const Order& order) { return index.name(order); },
                      [&](const Order& order) { return index.phone(order); }, filter, false, OrderListSort::oldest);
        QStringList ids;
        for (const Order& order : list.all())
            ids.append(order.id);
        return ids;
    };
    const SearchedLists lists = searchedLists();
    // Rows 7 and 11 used below are the changed phone and the order given to the other customer.
    const QList<StoreChange> changes = storeChanges();
    for (const StoreChange& first : changes) {
        // Rows that hold whatever the first change left.
        for (const StoreChange& second : {changes.first(), changes.at(7), changes.at(11), changes.last()}) {
            const std::string name = std::string(first.change) + ", then " + second.change;
            QList<Order> orders = lists.orders;
            QList<Customer> customers = lists.customers;
            OrderSearchTexts texts(orders, customers, false);
            first.apply(orders, customers);
            // The update between the two changes makes the second one start from texts that were
            // themselves updated, so a mistake left behind by the first would show.
            texts.update(orders, customers);
            second.apply(orders, customers);
            texts.update(orders, customers);
            const OrderSearchTexts fresh(orders, customers, false);
            for (const QString& query : queries) {
                // The search without prepared texts sets the expectation, which both the updated
                // and the fresh texts must meet.
                const QStringList expected = found(orders, nullptr, customers, query);
                EXPECT_EQ(found(orders, &texts, customers, query), expected) << name << ": " << query.toStdString();
                EXPECT_EQ(found(orders, &fresh, customers, query), expected) << name << ": " << query.toStdString();
            }
        }
    }
}

} // namespace
} // namespace tinctoria
