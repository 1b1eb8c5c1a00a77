/*
 * Checks the two stored forms of a workshop supplier: the server row with underscored keys and the
 * local JSON with camel-case keys. One supplier is read from a row, written in both forms and read
 * back, and a second one shows the defaults.
 */
#include "support/TestSupport.h"

#include "records/WorkshopSupplier.h"

using namespace tinctoria;

namespace {

TEST(TestWorkshopSupplier, RowToJsonAndBack)
{
    const WorkshopSupplier supplier = WorkshopSupplier::fromRow(Json::parse(R"({"id": "w1", "name": "Piaskarnia",
        "category": "Usługi", "contact_person": "Ola", "phone": "1", "email": "e", "website": "https://x.pl",
        "tax_id": "t", "address": "a", "notes": "n", "preferred": true})"));
    EXPECT_EQ(supplier.category, QStringLiteral("Usługi"));
    EXPECT_TRUE(supplier.preferred);
    const Json stored = supplier.toJson();
    // The dumped text is compared, so the order of the keys is fixed as well as their names and
    // values.
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"w1","name":"Piaskarnia","category":"Usługi","contactPerson":"Ola","phone":"1",)"
                         R"("email":"e","website":"https://x.pl","taxId":"t","address":"a","notes":"n",)"
                         R"("preferred":true})"));
    EXPECT_EQ(WorkshopSupplier::fromJson(stored), supplier);
    // The company's id comes from the caller, and toRow places it right after the supplier's own.
    EXPECT_EQ(json::dump(supplier.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"w1","company_id":"co","name":"Piaskarnia","category":"Usługi",)"
                         R"("contact_person":"Ola","phone":"1","email":"e","website":"https://x.pl","tax_id":"t",)"
                         R"("address":"a","notes":"n","preferred":true})"));
}

TEST(TestWorkshopSupplier, CategoryDefaultsToInneAndPreferredToFalse)
{
    const WorkshopSupplier fromRow =
        WorkshopSupplier::fromRow(Json::parse(R"({"id": "w1", "name": "X", "preferred": null})"));
    EXPECT_EQ(fromRow.category, QStringLiteral("Inne"));
    EXPECT_FALSE(fromRow.preferred);
    // Absent keys in the local form must give the same supplier as the row with its null flag.
    EXPECT_EQ(WorkshopSupplier::fromJson(Json::parse(R"({"id": "w1", "name": "X"})")), fromRow);
    // Only a missing or null flag becomes false; a text is refused.
    EXPECT_THROW(WorkshopSupplier::fromRow(Json::parse(R"({"id": "w1", "name": "X", "preferred": "yes"})")),
                 FormatError);
}

} // namespace
