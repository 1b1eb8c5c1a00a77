/*
 * Checks the finished texts of an order card: title, customer, colour, price, payment, weight,
 * deadline, services and paint warnings. Each test creates a LocalZone before any local time,
 * fixes the current moment in a LocalDays, adapts the order from gate() and passes it to
 * describeOrderCard with facts and rights. The facts carry what the order itself lacks, such as
 * the customer's name, the assignee and the powders in stock. Expected strings are compared
 * literally, so separators, decimal signs and rounding are part of what is checked.
 */
#include "support/TestSupport.h"

#include "orders/OrderCardText.h"
#include "support/LocalZone.h"
#include "support/OrderListSupport.h"

namespace tinctoria {
namespace {

using test::localAt;
using test::LocalZone;

// Varies the price right alone; editing and a known company stay granted, so a missing text in
// these tests comes from prices or from the order.
OrderCardRights withPrices(bool prices)
{
    OrderCardRights rights;
    rights.canViewPrices = prices;
    rights.canEditOrders = true;
    rights.companyKnown = true;
    return rights;
}

// The amounts fit together: 4.5 m² at 60.00 gives the 270.00 of revenueGross, and 100.00 paid
// leaves 170.00. The quantity of 2 does not multiply the area. Change one of these and several
// expected texts change with it.
Order gate()
{
    Order order;
    order.id = QStringLiteral("o-1");
    order.number = QStringLiteral("ZL/2026/0007");
    order.itemName = QStringLiteral("Brama");
    order.customerId = QStringLiteral("c-1");
    order.quantity = 2;
    order.areaM2 = 4.5;
    order.ralColor = QStringLiteral("RAL 7016");
    order.receivedAt = localAt(2026, 5, 4, 9);
    order.paintingPricePerM2 = 60.0;
    order.revenueGross = 270.0;
    order.amountPaid = 100.0;
    return order;
}

// The id equals the customerId set in gate(), so the facts describe that order's own customer.
Customer stalbud()
{
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Stalbud");
    return customer;
}

TEST(TestOrderCardText, LinesOfACustomerOrder)
{
    LocalZone zone;
    // "Today" is 12 May 2026, which makes the due date of 13 May read as "jutro".
    const LocalDays days(localAt(2026, 5, 12, 10));
    Order order = gate();
    // The surrounding spaces must be gone in acceptedLine, whose date is the day of receipt.
    order.acceptedByName = QStringLiteral("  Anna  ");
    order.weightKg = 12.5;
    order.dueAt = localAt(2026, 5, 13, 16);
    // The finish shown beside the colour is taken from this item, since the test sets none on the
    // order.
    OrderItem item;
    item.finish = QStringLiteral("mat");
    order.items = {item};
    OrderCardFacts facts;
    facts.customer = stalbud();
    facts.assignment = OrderAssignment{order.id, QStringLiteral("u-2"), QStringLiteral("Paweł"), localAt(2026, 5, 5)};

    const OrderCardText text = describeOrderCard(order, facts, withPrices(true), days);
    EXPECT_EQ(text.title, QStringLiteral("ZL/2026/0007 • Brama"));
    EXPECT_EQ(text.customerLine, QStringLiteral("Stalbud • 2 szt. • 4.50 m²"));
    EXPECT_EQ(text.colour, QStringLiteral("RAL 7016"));
    EXPECT_EQ(text.colourFinish, QStringLiteral("mat"));
    EXPECT_TRUE(text.contactPanel);
    EXPECT_EQ(text.assignedTo, QStringLiteral("Odpowiedzialny: Paweł"));
    EXPECT_EQ(text.priceLine, QStringLiteral("Cena netto: 270.00 zł"));
    // The amount is 270.00 less 100.00 already paid. The false marks the badge as not yet settled.
    EXPECT_EQ(text.payment, (PaymentBadge{QStringLiteral("DO ZAPŁATY: 170.00 zł"), false}));
    // Weights use a decimal comma and drop trailing zeros, whereas prices and areas use a point
    // and two decimals.
    EXPECT_EQ(text.weightLine, QStringLiteral("Waga całego zlecenia: 12,5 kg"));
    EXPECT_EQ(text.acceptedLine, QStringLiteral("Przyjął: Anna • 04.05.2026"));
    EXPECT_EQ(text.deadlineLine, QStringLiteral("Termin jutro • 13.05.2026"));
    EXPECT_FALSE(text.deadlineOverdue);
}

TEST(TestOrderCardText, LowStockLineReadsAsTheEditorsAndTheIntakes)
{
    LocalZone zone;
    const LocalDays days(localAt(2026, 5, 12, 10));
    Order order = gate();
    Powder black;
    black.id = QStringLiteral("p-1");
    black.name = QStringLiteral("Czarny mat");
    black.ralColor = QStringLiteral("RAL 9005");
    // A stock of 4 kg lies below the minimum of 5 kg and triggers the warning. The text reports
    // the full 4.000 kg, without taking off the 1 kg this order reserves.
    black.quantityKg = 4.0;
    black.minimumKg = 5.0;
    order.reservedPowderId = black.id;
    order.reservedPowderKg = 1.0;
    OrderCardFacts facts;
    facts.customer = stalbud();
    facts.powders = {black};

    const OrderCardText text = describeOrderCard(order, facts, withPrices(true), days);
    // Stops the test on an empty list, because first() below needs at least one element.
    ASSERT_FALSE(text.paintWarnings.isEmpty());
    EXPECT_EQ(text.paintWarnings.first(),
              QStringLiteral("Farba nawierzchniowa • RAL 9005 • Czarny mat: stan 4.000 kg, minimum 5.000 kg."));
}

TEST(TestOrderCardText, DeadlinesOverdueUnlessCollected)
{
    LocalZone zone;
    // Only fifteen minutes separate the deadline, 23:50 on 11 May, from this moment, 00:05 on 12
    // May. The card still says one day late, because days are counted by the calendar and not in
    // spans of 24 hours.
    const LocalDays days(localAt(2026, 5, 12, 0, 5));
    Order order = gate();
    order.dueAt = localAt(2026, 5, 11, 23, 50);
    OrderCardText text = describeOrderCard(order, {}, withPrices(true), days);
    EXPECT_EQ(text.deadlineLine, QStringLiteral("OPÓŹNIONE • Po terminie o 1 dni • 11.05.2026"));
    EXPECT_TRUE(text.deadlineOverdue);

    // Collecting the order removes the alarm prefix and the overdue flag, but the line still tells
    // how late the deadline is.
    order.status = OrderStatus::collected;
    text = describeOrderCard(order, {}, withPrices(true), days);
    EXPECT_EQ(text.deadlineLine, QStringLiteral("Po terminie o 1 dni • 11.05.2026"));
    EXPECT_FALSE(text.deadlineOverdue);
}

TEST(TestOrderCardText, PricesAndPaymentNeedTheRightAndAValue)
{
    LocalZone zone;
    const LocalDays days(localAt(2026, 5, 12, 10));
    // Each row changes a fresh order; an empty optional means that the line or badge is absent,
    // not that it is an empty text.
    struct Row {
        const char* name;
        std::function<void(Order&)> change;
        bool prices;
        std::optional<QString> priceLine;
        std::optional<PaymentBadge> payment;
    };
    // The paid badge follows paymentStatus, not the sums: 300 paid on 270 with status "partial"
    // still shows an amount due, held at 0.00 instead of -30.00. In the VAT row the net stays 4.5
    // × 60 = 270.00, the gross is 270 × 1.23 = 332.10, and 332.10 less 100 paid leaves 232.10.
    const Row rows[] = {
        {"no price right", [](Order&) {}, false, std::nullopt, std::nullopt},
        {"gross value 0", [](Order& o) { o.revenueGross = 0; }, true, std::nullopt, std::nullopt},
        {"own production", [](Order& o) { o.isInternal = true, o.customerId.clear(); }, true, std::nullopt,
         std::nullopt},
        {"paid", [](Order& o) { o.paymentStatus = QStringLiteral("paid"), o.amountPaid = 270; }, true,
         QStringLiteral("Cena netto: 270.00 zł"), PaymentBadge{QStringLiteral("✓ ZAPŁACONO"), true}},
        {"overpaid but not marked paid never owes below 0",
         [](Order& o) { o.paymentStatus = QStringLiteral("partial"), o.amountPaid = 300; }, true,
         QStringLiteral("Cena netto: 270.00 zł"), PaymentBadge{QStringLiteral("DO ZAPŁATY: 0.00 zł"), false}},
        {"with VAT: net of the lines and gross", [](Order& o) { o.addVat = true, o.revenueGross = 332.10; }, true,
         QStringLiteral("Netto: 270.00 zł • Brutto: 332.10 zł"),
         PaymentBadge{QStringLiteral("DO ZAPŁATY: 232.10 zł"), false}},
    };
    for (const Row& row : rows) {
        // The order is built anew for each row, so one row's change cannot leak into the next.
        Order order = gate();
        row.change(order);
        const OrderCardText text = describeOrderCard(order, {}, withPrices(row.prices), days);
        EXPECT_EQ(text.priceLine, row.priceLine) << row.name;
        EXPECT_EQ(text.payment, row.payment) << row.name;
    }
}

TEST(TestOrderCardText, CustomerKindsAndWheelOrders)
{
    LocalZone zone;
    const LocalDays days(localAt(2026, 5, 12, 10));
    Order unknown = gate();
    unknown.customerId.clear();
    EXPECT_EQ(describeOrderCard(unknown, {}, withPrices(true), days).customerLine,
              QStringLiteral("Nieznany klient • 2 szt. • 4.50 m²"));

    // Both copies start from the order without a customer id, so the name or the internal flag
    // alone decides what the customer line begins with.
    Order walkIn = unknown;
    walkIn.walkInName = QStringLiteral("Piotr Nowak");
    const OrderCardText walkInText = describeOrderCard(walkIn, {}, withPrices(true), days);
    EXPECT_TRUE(walkInText.customerLine.startsWith(QStringLiteral("Piotr Nowak • ")));
    EXPECT_TRUE(walkInText.badges.contains(QStringLiteral("Klient jednorazowy")));

    Order internal = unknown;
    internal.isInternal = true;
    const OrderCardText internalText = describeOrderCard(internal, {}, withPrices(true), days);
    EXPECT_TRUE(internalText.customerLine.startsWith(QStringLiteral("Produkcja własna • ")));
    EXPECT_FALSE(internalText.contactPanel);

    // This order has a customer id, yet the line reads "Nieznany klient" because the empty facts
    // supply no customer to name.
    Order wheels = gate();
    wheels.isWheelRenovation = true;
    wheels.requiresSandblasting = true;
    wheels.requiresPrimer = true;
    // Billing by the set replaces the separate services with one price, so sandblasting and primer
    // give no service lines. VAT is added on top, hence "netto" after the 400.00.
    wheels.paintingBillingMode = QStringLiteral("set");
    wheels.paintingPricePerItem = 400;
    wheels.addVat = true;
    const OrderCardText wheelText = describeOrderCard(wheels, {}, withPrices(true), days);
    EXPECT_EQ(wheelText.customerLine, QStringLiteral("Nieznany klient • 2 szt.")) << "no area on a wheel order";
    EXPECT_TRUE(wheelText.serviceLines.isEmpty());
    EXPECT_EQ(wheelText.wheelPrice, QStringLiteral("Jedna cena za całą usługę: 400.00 zł/kompl. (4 felgi) netto"));

    Order services = gate();
    services.requiresSandblasting = true;
    services.requiresClearcoat = true;
    const OrderCardText serviceText = describeOrderCard(services, {}, withPrices(true), days);
    // The size must be right before at() is used below, or the access would run past the end.
    ASSERT_EQ(serviceText.serviceLines.size(), 2);
    EXPECT_EQ(serviceText.serviceLines.at(0).kind, ServiceLineKind::sandblasting);
    EXPECT_TRUE(serviceText.serviceLines.at(0).text.startsWith(QStringLiteral("Piaskowanie • ")));
    // Clear coat is called the third layer even though this order has no primer.
    EXPECT_EQ(serviceText.serviceLines.at(1).text, QStringLiteral("Trzecia warstwa: lakier (klar)"));
    // Service lines vanish altogether without the price right, even one that contains no amount,
    // such as the clear coat line.
    EXPECT_TRUE(describeOrderCard(services, {}, withPrices(false), days).serviceLines.isEmpty());
}

} // namespace
} // namespace tinctoria
