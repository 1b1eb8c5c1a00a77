/*
 * Checks which invoice lines an order turns into by default. Each test starts from one base order,
 * sets prices and billing modes on it and compares the lines that orderDefaultLines returns.
 * Quantities are expected in thousandths and prices in hundredths, so 12.5 m² at 45.00 is 12500
 * and 4500. The cases cover wheel orders, orders with several priced services, and the single line
 * at the order's revenue that stands in when nothing is priced.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/editor/OrderDefaultLines.h"

namespace tinctoria {
namespace {

// The numbers tell the billing units apart: 3 pieces give 3000, 12.5 m² gives 12500. The revenue
// ends in half a hundredth to show the rounding.
Order paintingOrder()
{
    Order order;
    order.id = "order-1";
    order.number = "ZL/7/2026";
    order.itemName = "Brama przesuwna";
    order.quantity = 3;
    order.areaM2 = 12.5;
    order.revenueGross = 1234.565;
    return order;
}

// Eight wheels make exactly two sets of four, so billing per wheel and per set gives different
// whole quantities, 8 and 2.
Order wheelOrder(const QString& mode, double pricePerItem)
{
    Order order = paintingOrder();
    order.isWheelRenovation = true;
    order.itemName = "Felgi 17\"";
    order.quantity = 8;
    order.paintingBillingMode = mode;
    order.paintingPricePerItem = pricePerItem;
    return order;
}

TEST(TestOrderDefaultLines, WheelOrdersGetTheirOneLineOrNoneAtAll)
{
    const struct {
        const char* name;
        Order order;
        QList<InvoiceLine> expected;
    } cases[] = {
        // Priced at 0 the wheel line is not made, and no fallback line stands in for it.
        {"unpriced wheels", wheelOrder("item", 0.0), {}},
        {"per wheel", wheelOrder("item", 150.0), {test::invoiceLine("Renowacja felg — Felgi 17\"", 8000, 15000)}},
        {"per set of four", wheelOrder("set", 520.0), {test::invoiceLine("Renowacja felg — Felgi 17\"", 2000, 52000)}},
    };
    // Takes a copy of each row, because the table is constant and the expected lines are still
    // completed below.
    for (auto [name, order, expected] : cases) {
        for (InvoiceLine& line : expected) {
            // The unit follows the billing mode, so it is filled in here and not repeated in each
            // row.
            line.unit = order.paintingBillingMode == u"set" ? QStringLiteral("kompl.") : QStringLiteral("szt.");
            line.priceMode = QStringLiteral("gross");
        }
        EXPECT_EQ(orderDefaultLines(order), expected) << name;
    }
}

TEST(TestOrderDefaultLines, EachPricedServiceBecomesALineInItsBillingUnit)
{
    Order order = paintingOrder();
    order.addVat = true;
    order.paintingPricePerM2 = 45.0;
    order.requiresSurfacePreparation = true;
    // Preparation is billed by its own hours, 1.5 becoming 1500, while sandblasting uses the
    // order's area and primer its number of pieces. Each service picks its quantity by its own
    // billing mode.
    order.surfacePreparationBillingMode = "hour";
    order.surfacePreparationHours = 1.5;
    order.surfacePreparationHourlyRate = 120.0;
    order.requiresSandblasting = true;
    order.sandblastingPricePerM2 = 30.0;
    order.requiresPrimer = true;
    order.primerBillingMode = "item";
    order.primerPricePerItem = 10.0;
    // Wanted but not priced: no line.
    order.requiresClearcoat = true;

    const QList<InvoiceLine> lines = orderDefaultLines(order, "8");
    const struct {
        const char* name;
        qint64 quantity;
        const char* unit;
        qint64 price;
    } expected[] = {
        {"Malowanie proszkowe — Brama przesuwna", 12500, "m²", 4500},
        {"Przygotowanie elementów", 1500, "godz.", 12000},
        {"Piaskowanie", 12500, "m²", 3000},
        {"Malowanie podkładem", 3000, "szt.", 1000},
    };
    // Stops the test on a different number of lines, since the loop reads the expected array by
    // index. The order of the lines is part of what is checked.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(lines[i].quantity, expected[i].quantity) << expected[i].name;
        EXPECT_EQ(lines[i].unit, QString::fromUtf8(expected[i].unit)) << expected[i].name;
        EXPECT_EQ(lines[i].price, expected[i].price) << expected[i].name;
        EXPECT_EQ(lines[i].vat, QStringLiteral("8"));
        EXPECT_EQ(lines[i].priceMode, QStringLiteral("net")) << "the order adds VAT on top";
    }
}

TEST(TestOrderDefaultLines, AnOrderWithNothingPricedIsOneGrossLineAtItsRevenue)
{
    Order order = paintingOrder();
    order.paintingBillingMode = "item";
    order.paintingPricePerItem = 0.0;
    // One unit of service at the order's whole revenue: 1234.565 becomes 123457 hundredths,
    // rounded up from the half. With no rate passed in, VAT is 23.
    InvoiceLine whole = test::invoiceLine("Malowanie proszkowe — Brama przesuwna", 1000, 123457, "23", "gross");
    whole.unit = "usł.";
    EXPECT_EQ(orderDefaultLines(order), QList<InvoiceLine>{whole});

    // Made whatever the revenue, nothing included.
    order.revenueGross = 0.0;
    // Unlike an unpriced wheel order, which gets no lines, this order keeps its single line even
    // at a price of 0.
    whole.price = 0;
    EXPECT_EQ(orderDefaultLines(order), QList<InvoiceLine>{whole});
}

} // namespace
} // namespace tinctoria
