/*
 * Checks how an order's gross value and the amount paid decide its payment class, one table row at
 * a time. An order without value is unpaid even when 50 was paid.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/OrderPaymentClass.h"

namespace tinctoria {
namespace {

TEST(TestOrderPaymentClass, ClassifiesByValueAndWhatWasPaid)
{
    struct Row {
        const char* name;
        double total;
        double paid;
        OrderPaymentFilter expected;
    };
    // The difference is judged in whole grosze: 100.004 - 100 leaves 0.004, which rounds to 0.00
    // and counts as paid, while 100.01 - 100 leaves 0.01 and is partial.
    const Row rows[] = {
        {"no value, nothing paid", 0.0, 0.0, OrderPaymentFilter::unpaid},
        {"no value, something paid", 0.0, 50.0, OrderPaymentFilter::unpaid},
        {"paid in full", 100.0, 100.0, OrderPaymentFilter::paid},
        {"overpaid", 100.0, 120.0, OrderPaymentFilter::paid},
        {"partly paid", 100.0, 40.0, OrderPaymentFilter::partial},
        {"nothing paid", 100.0, 0.0, OrderPaymentFilter::unpaid},
        {"half a grosz short rounds to nothing owed", 100.004, 100.0, OrderPaymentFilter::paid},
        {"one grosz short", 100.01, 100.0, OrderPaymentFilter::partial},
    };
    for (const Row& row : rows) {
        // The number and the moment are the same for each row, so only the two amounts set below
        // can change the class.
        Order order = test::listOrder(QStringLiteral("ZL/2026/0001"), Instant());
        order.revenueGross = row.total;
        order.amountPaid = row.paid;
        EXPECT_EQ(orderPaymentClass(order), row.expected) << row.name;
    }
}

} // namespace
} // namespace tinctoria
