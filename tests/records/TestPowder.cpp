/*
 * Checks how a powder card is read from a backend row and from the data file, and how it is
 * written to each. The two forms name their keys differently (product_name in the row is name in
 * the file) and also differ in what they require. Most checks take the full row from baseRow and
 * remove or replace a key, so that just that key explains the result.
 */
#include "support/TestSupport.h"

#include "records/Powder.h"

using namespace tinctoria;

namespace {

// Returns a new object on each call, so a test can change its copy freely. The quantity is the
// integer 12 on purpose, since a row may carry a whole number where the record holds a double.
Json baseRow()
{
    return Json::parse(R"({"id": "p1", "product_name": "Tiger 9005", "ral_color": "RAL 9005", "finish": "mat",
        "quantity_kg": 12, "minimum_kg": 2.5, "unit_cost": 38.9, "is_primer": false, "category": "wheels",
        "supplier_id": "s1", "sample_image_base64": "iVBOR"})");
}

TEST(TestPowder, RowToJsonAndBack)
{
    const Powder powder = Powder::fromRow(baseRow());
    EXPECT_EQ(powder.name, QStringLiteral("Tiger 9005"));
    EXPECT_EQ(powder.category, PaintCategory::wheels);
    EXPECT_EQ(powder.supplierId, QStringLiteral("s1"));
    EXPECT_EQ(powder.quantityKg, 12.0);
    const Json stored = powder.toJson();
    // The quantity is written as 12.0 because it is now a double.
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"p1","name":"Tiger 9005","ralColor":"RAL 9005","finish":"mat","quantityKg":12.0,)"
                         R"("minimumKg":2.5,"unitCost":38.9,"isPrimer":false,"category":"wheels",)"
                         R"("supplierId":"s1","sampleImageBase64":"iVBOR"})"));
    EXPECT_EQ(Powder::fromJson(stored), powder);
}

struct CategoryCase {
    Json value; // null: the key is left out
    PaintCategory expected;
};

class TestPowderCategory : public ::testing::TestWithParam<CategoryCase> {};

// Each value is tried in a row and in the stored form, so both readers must follow the same rule
// for categories.
TEST_P(TestPowderCategory, ExactMemberNameOrPowder)
{
    Json row = baseRow();
    row.erase("category");
    // The key was erased above, so a null case leaves it out instead of sending an explicit null.
    if (!GetParam().value.is_null())
        row["category"] = GetParam().value;
    EXPECT_EQ(Powder::fromRow(row).category, GetParam().expected) << GetParam().value.dump();
    Json stored = Powder::fromRow(baseRow()).toJson();
    stored.erase("category");
    if (!GetParam().value.is_null())
        stored["category"] = GetParam().value;
    EXPECT_EQ(Powder::fromJson(stored).category, GetParam().expected) << GetParam().value.dump();
}

// Names are matched exactly, so "Wheels" is unknown and becomes powder, as do "metallic", the
// number 3 and a missing key. None of these throws.
INSTANTIATE_TEST_SUITE_P(Names, TestPowderCategory,
                         ::testing::Values(CategoryCase{"wheels", PaintCategory::wheels},
                                           CategoryCase{"Wheels", PaintCategory::powder},
                                           CategoryCase{"liquid", PaintCategory::liquid},
                                           CategoryCase{"clearcoat", PaintCategory::clearcoat},
                                           CategoryCase{"metallic", PaintCategory::powder},
                                           CategoryCase{3, PaintCategory::powder},
                                           CategoryCase{nullptr, PaintCategory::powder}));

// The same gap has two results: a row without a finish gives an empty text, while the data file is
// refused.
TEST(TestPowder, FinishIsOptionalInRowsButRequiredInTheDataFile)
{
    Json row = baseRow();
    row.erase("finish");
    EXPECT_EQ(Powder::fromRow(row).finish, QString());
    Json stored = Powder::fromRow(baseRow()).toJson();
    stored.erase("finish");
    EXPECT_THROW(Powder::fromJson(stored), FormatError);
}

TEST(TestPowder, DefaultsAndNoSupplier)
{
    // An explicit null for the cost or the primer flag counts as a missing value and gives 0.0 or
    // false. Zero amounts are valid and are kept.
    const Powder powder = Powder::fromRow(Json::parse(R"({"id": "p1", "product_name": "X", "ral_color": "RAL 1",
        "quantity_kg": 0, "minimum_kg": 0, "supplier_id": null, "unit_cost": null, "is_primer": null})"));
    EXPECT_EQ(powder.unitCost, 0.0);
    EXPECT_FALSE(powder.isPrimer);
    EXPECT_EQ(powder.category, PaintCategory::powder);
    EXPECT_EQ(powder.supplierId, std::nullopt);
    EXPECT_TRUE(powder.toJson()["supplierId"].is_null());
    // The missing supplier is stored as null, and reading that null back must give no supplier,
    // not an empty id.
    EXPECT_EQ(Powder::fromJson(powder.toJson()), powder);
}

TEST(TestPowder, RequiredValuesFail)
{
    for (const char* key : {"id", "product_name", "ral_color", "quantity_kg", "minimum_kg"}) {
        Json row = baseRow();
        // The row is built anew for each key, so exactly one value is missing at a time.
        row.erase(key);
        EXPECT_THROW(Powder::fromRow(row), FormatError) << key;
    }
}

TEST(TestPowder, RowWrittenBySaves)
{
    Powder powder = Powder::fromRow(baseRow());
    // Without a supplier the row still has the supplier_id key, written as null.
    powder.supplierId.reset();
    EXPECT_EQ(json::dump(powder.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"p1","company_id":"co","product_name":"Tiger 9005","ral_color":"RAL 9005",)"
                         R"("finish":"mat","quantity_kg":12.0,"minimum_kg":2.5,"unit_cost":38.9,"is_primer":false,)"
                         R"("category":"wheels","supplier_id":null,"sample_image_base64":"iVBOR"})"));
}

} // namespace
