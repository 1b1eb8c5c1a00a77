/*
 * Checks that a business partner row yields a name and two optional links, which stay empty when
 * their columns are absent. The id and description do not reach the result, yet they still decide
 * whether a row is accepted.
 */
#include "support/TestSupport.h"

#include "records/BusinessPartner.h"

using namespace tinctoria;

namespace {

TEST(TestBusinessPartner, ReadsNameAndLinks)
{
    EXPECT_EQ(BusinessPartner::fromRow(Json::parse(R"({"id": "b1", "name": "Tiger", "description": null,
                  "logo_url": "https://l", "website_url": "https://w"})")),
              (BusinessPartner{QStringLiteral("Tiger"), QStringLiteral("https://l"), QStringLiteral("https://w")}));
    EXPECT_EQ(BusinessPartner::fromRow(Json::parse(R"({"id": "b1", "name": "Tiger", "description": "Opis"})")),
              (BusinessPartner{QStringLiteral("Tiger")}));
}

TEST(TestBusinessPartner, IdAndDescriptionAreCheckedThoughNotKept)
{
    // A description may be null, as above, but a number is refused; the last row fails for its
    // absent name.
    for (const char* row : {R"({"name": "Tiger"})", R"({"id": 7, "name": "Tiger"})",
                            R"({"id": "b1", "name": "Tiger", "description": 5})", R"({"id": "b1"})"})
        EXPECT_THROW(BusinessPartner::fromRow(Json::parse(row)), FormatError) << row;
}

} // namespace
