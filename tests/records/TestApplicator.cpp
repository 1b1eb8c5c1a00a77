/*
 * Checks reading an applicator from a row and from the stored JSON, and writing it to both. A row
 * may carry manufacturer and model separately; the reader joins them into one text, and both
 * writers emit just that text as model. The parameterized cases cover the join, the plain tests
 * the round trip and which keys each reader insists on.
 */
#include "support/TestSupport.h"

#include "records/Applicator.h"

using namespace tinctoria;

namespace {

struct ModelCase {
    const char* columns; // JSON members added to the row
    const char* model;
};

class TestApplicatorModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(TestApplicatorModel, JoinsManufacturerAndModel)
{
    Json row = Json::parse(R"({"id": "a1", "name": "Pistolet 1"})");
    // The members are merged into the base row, so the case {} leaves both columns absent, not
    // null or empty.
    row.update(Json::parse(GetParam().columns));
    EXPECT_EQ(Applicator::fromRow(row).model, QString::fromUtf8(GetParam().model)) << GetParam().columns;
}

// A null, empty or absent part adds neither text nor a space. A numeric model becomes text, so
// 2020 gives "Wagner 2020".
INSTANTIATE_TEST_SUITE_P(Rows, TestApplicatorModel,
                         ::testing::Values(ModelCase{R"({"manufacturer": "Gema", "model": "OptiFlex 2"})",
                                                     "Gema OptiFlex 2"},
                                           ModelCase{R"({"manufacturer": null, "model": "OptiFlex 2"})", "OptiFlex 2"},
                                           ModelCase{R"({"manufacturer": "Gema", "model": ""})", "Gema"},
                                           ModelCase{R"({"manufacturer": "", "model": ""})", ""}, ModelCase{"{}", ""},
                                           ModelCase{R"({"manufacturer": "Wagner", "model": 2020})", "Wagner 2020"}));

TEST(TestApplicator, RowToJsonAndBack)
{
    const Applicator applicator = Applicator::fromRow(Json::parse(R"({"id": "a1", "name": "Pistolet 1",
        "manufacturer": "Gema", "model": "OptiFlex 2", "notes": "n", "service_contact_name": "Serwis",
        "service_contact_phone": "123"})"));
    const Json stored = applicator.toJson();
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"a1","name":"Pistolet 1","model":"Gema OptiFlex 2",)"
                         R"("notes":"n","serviceContactName":"Serwis","serviceContactPhone":"123"})"));
    EXPECT_EQ(Applicator::fromJson(stored), applicator);
    // The company id comes from the caller, since the record does not carry it through the stored
    // form.
    EXPECT_EQ(json::dump(applicator.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"a1","company_id":"co","name":"Pistolet 1","model":"Gema OptiFlex 2",)"
                         R"("notes":"n","service_contact_name":"Serwis","service_contact_phone":"123"})"));
}

TEST(TestApplicator, ModelIsRequiredOnlyInTheDataFile)
{
    EXPECT_NO_THROW(Applicator::fromRow(Json::parse(R"({"id": "a1", "name": "P"})")));
    // This object passes as a row but lacks model, which the stored form must have.
    EXPECT_THROW(Applicator::fromJson(Json::parse(R"({"id": "a1", "name": "P"})")), FormatError);
    EXPECT_THROW(Applicator::fromRow(Json::parse(R"({"id": "a1"})")), FormatError);
}

} // namespace
