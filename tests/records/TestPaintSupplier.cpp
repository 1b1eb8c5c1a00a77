/*
 * Checks the two JSON forms of a paint supplier: the backend row with snake_case keys, and the
 * stored form with camelCase keys. fromRow pairs with toRow and fromJson with toJson, and the
 * company id appears only in the row, where the caller of toRow supplies it. The output is
 * compared as text, so the key order is fixed too.
 */
#include "support/TestSupport.h"

#include "records/PaintSupplier.h"

using namespace tinctoria;

namespace {

TEST(TestPaintSupplier, RowToJsonAndBack)
{
    const PaintSupplier supplier = PaintSupplier::fromRow(Json::parse(R"({"id": "s1", "name": "Tiger",
        "contact_person": "Jan", "phone": "1", "email": "e", "notes": "n", "logo_id": "tiger", "tax_id": "t",
        "address": "a"})"));
    EXPECT_EQ(supplier.contactPerson, QStringLiteral("Jan"));
    EXPECT_EQ(supplier.logoId, QStringLiteral("tiger"));
    const Json stored = supplier.toJson();
    EXPECT_EQ(json::dump(stored), QByteArray(R"({"id":"s1","name":"Tiger","contactPerson":"Jan","phone":"1",)"
                                             R"("email":"e","notes":"n","logoId":"tiger","taxId":"t","address":"a"})"));
    EXPECT_EQ(PaintSupplier::fromJson(stored), supplier);
    EXPECT_EQ(json::dump(supplier.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"s1","company_id":"co","name":"Tiger","contact_person":"Jan","phone":"1",)"
                         R"("email":"e","notes":"n","logo_id":"tiger","tax_id":"t","address":"a"})"));
}

TEST(TestPaintSupplier, DefaultsAndRequired)
{
    // A null logo id and the missing keys all give the same defaults.
    EXPECT_EQ(PaintSupplier::fromRow(Json::parse(R"({"id": "s1", "name": "T", "logo_id": null})")),
              (PaintSupplier{QStringLiteral("s1"), QStringLiteral("T")}));
    // The name is required in a row and the id in the stored form, so neither falls back to an
    // empty text.
    EXPECT_THROW(PaintSupplier::fromRow(Json::parse(R"({"id": "s1"})")), FormatError);
    EXPECT_THROW(PaintSupplier::fromJson(Json::parse(R"({"name": "T"})")), FormatError);
}

} // namespace
