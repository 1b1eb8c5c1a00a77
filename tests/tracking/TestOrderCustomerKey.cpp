/*
 * Checks how orderCustomerKey turns an order's customer fields into one text, so that differently
 * typed details of one walk-in give the same key. The helper builds orders that differ only in
 * those fields and the internal flag, and a table pairs them with the expected keys.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/OrderCustomerKey.h"

namespace tinctoria {
namespace {

Order orderFor(const char* customerId, const char* walkInName, const char* walkInPhone, bool internal = false)
{
    Order order = test::listOrder(QStringLiteral("ZL/2026/0001"), Instant());
    order.customerId = QString::fromUtf8(customerId);
    order.walkInName = QString::fromUtf8(walkInName);
    order.walkInPhone = QString::fromUtf8(walkInPhone);
    order.isInternal = internal;
    return order;
}

TEST(TestOrderCustomerKey, IdentifiesTheCustomer)
{
    struct Row {
        const char* name;
        Order order;
        const char* key;
    };
    // A walk-in's name is trimmed and lower-cased and the phone keeps only its digits, so "+48
    // (600) 200-300" becomes 48600200300. With both empty the two colons remain.
    const Row rows[] = {
        {"registered customer, walk-in fields ignored", orderFor("c-1", "Jan", "600"), "customer:c-1"},
        {"walk-in with spaces in the phone", orderFor("", "Piotr Nowak", "600 200 300"),
         "walkin:piotr nowak:600200300"},
        {"the same walk-in with dashes, capitals and trailing spaces", orderFor("", " PIOTR Nowak  ", "600-200-300"),
         "walkin:piotr nowak:600200300"},
        {"phone with a country code", orderFor("", "Ewa", "+48 (600) 200-300"), "walkin:ewa:48600200300"},
        {"own production", orderFor("", "", "", true), "walkin::"},
        {"Polish letters lower-cased", orderFor("", "ŁUKASZ Żak", ""), "walkin:łukasz żak:"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(orderCustomerKey(row.order), QString::fromUtf8(row.key)) << row.name;
}

} // namespace
} // namespace tinctoria
