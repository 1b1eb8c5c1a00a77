/*
 * Checks a customer's path from a row to the stored JSON and back, and the row it writes for
 * saving. Both readers share the same rules: id and name are required, other texts default to
 * empty and the rate to zero. The two written forms differ in key style and in the company id,
 * which only the row carries.
 */
#include "support/TestSupport.h"

#include "records/Customer.h"

using namespace tinctoria;

namespace {

TEST(TestCustomer, RowToJsonAndBack)
{
    const Json row = Json::parse(R"({"id": "c1", "company_id": "co", "name": "Stal-Pol", "tax_id": "5260250995",
        "address": "ul. Polna 1", "phone": "600100200", "email": "biuro@stalpol.pl", "notes": "VIP",
        "default_rate_m2": 45, "created_at": "2024-01-01T00:00:00Z"})");
    const Customer customer = Customer::fromRow(row);
    // The company id and creation time in the row have no counterpart in the record. The integer
    // rate 45 becomes a double, hence 45.0 in the stored text.
    EXPECT_EQ(customer, (Customer{QStringLiteral("c1"), QStringLiteral("Stal-Pol"), QStringLiteral("5260250995"),
                                  QStringLiteral("ul. Polna 1"), QStringLiteral("600100200"),
                                  QStringLiteral("biuro@stalpol.pl"), QStringLiteral("VIP"), 45.0}));
    const Json stored = customer.toJson();
    EXPECT_EQ(json::dump(stored), QByteArray(R"({"id":"c1","name":"Stal-Pol","taxId":"5260250995",)"
                                             R"("address":"ul. Polna 1","phone":"600100200",)"
                                             R"("email":"biuro@stalpol.pl","notes":"VIP","defaultRateM2":45.0})"));
    EXPECT_EQ(Customer::fromJson(stored), customer);
}

TEST(TestCustomer, MissingOptionalsTakeDefaults)
{
    const Customer fromRow = Customer::fromRow(Json::parse(R"({"id": "c1", "name": "A", "default_rate_m2": null,
        "tax_id": null})"));
    // A null and an absent column give the same defaults.
    EXPECT_EQ(fromRow, (Customer{QStringLiteral("c1"), QStringLiteral("A")}));
    EXPECT_EQ(Customer::fromJson(Json::parse(R"({"id": "c1", "name": "A"})")), fromRow);
}

TEST(TestCustomer, MissingOrMistypedRequiredFails)
{
    // Defaults cover absent or null values only: a rate given as the text "45" is an error, not
    // zero. A list in place of the row object fails too.
    for (const char* row : {R"({"id": "c1"})", R"({"name": "A"})", R"({"id": 5, "name": "A"})",
                            R"({"id": "c1", "name": "A", "default_rate_m2": "45"})", "[]"})
        EXPECT_THROW(Customer::fromRow(Json::parse(row)), FormatError) << row;
    EXPECT_THROW(Customer::fromJson(Json::parse(R"({"id": "c1", "taxId": "1"})")), FormatError);
}

TEST(TestCustomer, RowWrittenBySaves)
{
    // Empty texts are written as empty strings rather than null or left out.
    const Customer customer{QStringLiteral("c1"), QStringLiteral("A"), {}, {}, {}, {}, {}, 12.5};
    EXPECT_EQ(json::dump(customer.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"c1","company_id":"co","name":"A","tax_id":"","address":"","phone":"",)"
                         R"("email":"","notes":"","default_rate_m2":12.5})"));
}

} // namespace
