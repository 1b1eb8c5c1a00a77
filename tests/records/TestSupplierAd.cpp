/*
 * Checks that a supplier's advertisement is read from a server row with defaults for its optional
 * values, and that a row without an id, supplier name or headline is refused.
 */
#include "support/TestSupport.h"

#include "records/SupplierAd.h"

using namespace tinctoria;

namespace {

TEST(TestSupplierAd, ReadsRowWithDefaults)
{
    const SupplierAd full = SupplierAd::fromRow(Json::parse(R"({"id": "a1", "supplier_name": "Tiger",
        "headline": "Nowe kolory", "body": "b", "image_url": "https://i", "target_url": "https://t",
        "button_label": "Sprawdź"})"));
    EXPECT_EQ(full, (SupplierAd{QStringLiteral("a1"), QStringLiteral("Tiger"), QStringLiteral("Nowe kolory"),
                                QStringLiteral("b"), QStringLiteral("https://i"), QStringLiteral("https://t"),
                                QStringLiteral("Sprawdź")}));

    // Null and absent are both covered: a null button label gets the standard text, and an absent
    // body becomes empty.
    const SupplierAd bare = SupplierAd::fromRow(
        Json::parse(R"({"id": "a1", "supplier_name": "Tiger", "headline": "H", "button_label": null})"));
    EXPECT_EQ(bare.buttonLabel, QStringLiteral("Zobacz ofertę"));
    EXPECT_EQ(bare.body, QString());
}

TEST(TestSupplierAd, RequiredValuesFail)
{
    // Each row leaves out exactly one of the three required values, so each is shown to be
    // required on its own.
    for (const char* row : {R"({"supplier_name": "T", "headline": "H"})", R"({"id": "a1", "headline": "H"})",
                            R"({"id": "a1", "supplier_name": "T"})"})
        EXPECT_THROW(SupplierAd::fromRow(Json::parse(row)), FormatError) << row;
}

} // namespace
