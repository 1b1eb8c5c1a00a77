/*
 * Checks how addOrderDefaultLine turns a quantity and a price given as doubles into an invoice
 * line with whole thousandths and hundredths. It appends to the list it is given and takes net or
 * gross pricing from the order's addVat flag.
 */
#include "support/TestSupport.h"

#include "invoices/model/OrderInvoiceLines.h"

namespace tinctoria {
namespace {

TEST(TestOrderInvoiceLines, DefaultLineScalesInFloatingPointThenRounds)
{
    Order order;
    order.addVat = true;
    QList<InvoiceLine> lines;
    // 0.75 becomes 750 thousandths, and 19.995 × 100 = 1999.5 rounds up to 2000.
    addOrderDefaultLine(lines, order, "Malowanie", 0.75, "m²", 19.995);
    addOrderDefaultLine(lines, order, "Piaskowanie", 2.0, "godz.", 1.005, "8");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].quantity, 750);
    EXPECT_EQ(lines[0].price, 2000);
    EXPECT_EQ(lines[0].vat, QStringLiteral("23"));
    EXPECT_EQ(lines[0].priceMode, QStringLiteral("net"));
    EXPECT_EQ(lines[0].discountBps, 0);
    EXPECT_EQ(lines[0].unit, QStringLiteral("m²"));
    // 1.005 × 100 is just below 100.5 in binary floating point.
    EXPECT_EQ(lines[1].price, 100);
    EXPECT_EQ(lines[1].vat, QStringLiteral("8"));

    order.addVat = false;
    addOrderDefaultLine(lines, order, "Podkład", 1.0, "szt.", 10.0);
    EXPECT_EQ(lines.last().priceMode, QStringLiteral("gross"));

    // A quantity or price of zero, or a negative quantity, adds no line and raises no error, so
    // callers can pass unpriced services.
    const qsizetype before = lines.size();
    addOrderDefaultLine(lines, order, "Nic", 0.0, "szt.", 10.0);
    addOrderDefaultLine(lines, order, "Nic", 1.0, "szt.", 0.0);
    addOrderDefaultLine(lines, order, "Nic", -1.0, "szt.", 10.0);
    EXPECT_EQ(lines.size(), before);
}

TEST(TestOrderInvoiceLines, WheelSetsAreBilledPerFourWheels)
{
    Order order;
    order.isWheelRenovation = true;
    order.paintingBillingMode = "set";
    order.quantity = 8;
    // Eight wheels divided by four are 2 sets, which become 2000 thousandths on the line below.
    EXPECT_DOUBLE_EQ(order.billedQuantity(), 2.0);
    QList<InvoiceLine> lines;
    addOrderDefaultLine(lines, order, "Renowacja felg", order.billedQuantity(), "kompl.", 450.0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].quantity, 2000);
    EXPECT_EQ(lines[0].price, 45000);
}

} // namespace
} // namespace tinctoria
