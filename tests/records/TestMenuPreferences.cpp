/*
 * Checks which menu pages can be hidden and how that choice is read, changed and written. The
 * reader never fails on the malformed values tried here: it drops what it cannot use and keeps the
 * rest. A set built by hand may contain ids that are not hideable, so the visibility query, the
 * writer and withPageVisible each have to ignore them.
 */
#include "support/TestSupport.h"

#include "records/MenuPreferences.h"

using namespace tinctoria;

namespace {

struct ReadCase {
    const char* name;
    const char* json;
    std::set<int> hidden;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TestMenuPreferencesRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TestMenuPreferencesRead, KeepsOnlyIntegerHideableIds)
{
    const MenuPreferences read = MenuPreferences::fromJson(Json::parse(GetParam().json));
    EXPECT_EQ(read.hiddenPages, GetParam().hidden);
}

// In the mixed case "9" is text, 8 and 0 are not hideable and the second 5 is a duplicate, which
// leaves 3 and 5. Real numbers are dropped even when whole, as 5.0 shows. In the last case 6 and 7
// disappear.
INSTANTIATE_TEST_SUITE_P(
    Values, TestMenuPreferencesRead,
    ::testing::Values(ReadCase{"mixed", R"({"hidden_pages": [5, "9", 8, 0, 3, 5]})", {3, 5}},
                      ReadCase{"null", "null", {}}, ReadCase{"list", "[5, 3]", {}},
                      ReadCase{"text", R"("hidden_pages")", {}}, ReadCase{"noKey", R"({"pages": [5]})", {}},
                      ReadCase{"notAList", R"({"hidden_pages": 5})", {}},
                      ReadCase{"realsAndNulls", R"({"hidden_pages": [5.0, null, true, 16]})", {16}},
                      ReadCase{"negative", R"({"hidden_pages": [-3, 14]})", {14}},
                      // 2^32 + 16 must not wrap onto page 16.
                      ReadCase{"huge", R"({"hidden_pages": [4294967312, 18446744073709551615]})", {}},
                      ReadCase{"allHideable",
                               R"({"hidden_pages": [16, 11, 15, 13, 2, 1, 3, 10, 4, 12, 5, 9, 14, 6, 7]})",
                               {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16}}));

TEST(TestMenuPreferences, WritesHideableIdsAscending)
{
    const MenuPreferences read = MenuPreferences::fromJson(Json::parse(R"({"hidden_pages": [5, "9", 8, 0, 3, 5]})"));
    EXPECT_EQ(read.toJson().dump(), R"({"hidden_pages":[3,5]})");

    // Hidden in any order, and with ids that are not hideable, the written list is the ascending hideable ids.
    const MenuPreferences built{{14, 6, 2, 9, 0}};
    // The set supplies the ascending order, and 0 and 6 are filtered out on writing.
    EXPECT_EQ(built.toJson().dump(), R"({"hidden_pages":[2,9,14]})");
    EXPECT_EQ(MenuPreferences{}.toJson().dump(), R"({"hidden_pages":[]})");
}

TEST(TestMenuPreferences, WriterAndReaderAreInverse)
{
    const MenuPreferences prefs = MenuPreferences{}.withPageVisible(12, false).withPageVisible(1, false);
    EXPECT_EQ(MenuPreferences::fromJson(prefs.toJson()), prefs);
}

TEST(TestMenuPreferences, FixedPagesAreAlwaysVisible)
{
    const MenuPreferences prefs{{0, 6, 7, 9}};
    // 0, 6 and 7 are in the hidden set, yet they stay visible because they are not hideable.
    EXPECT_TRUE(prefs.isPageVisible(0));
    EXPECT_TRUE(prefs.isPageVisible(6));
    EXPECT_TRUE(prefs.isPageVisible(7));
    EXPECT_FALSE(prefs.isPageVisible(9));
    EXPECT_TRUE(prefs.isPageVisible(5));
}

TEST(TestMenuPreferences, WithPageVisibleLeavesTheReceiverAlone)
{
    const MenuPreferences start{{3, 5}};
    // The first three calls change nothing: 5 is already hidden, 9 is already visible and 6 cannot
    // be hidden.
    EXPECT_EQ(start.withPageVisible(5, false), start);
    EXPECT_EQ(start.withPageVisible(9, true), start);
    EXPECT_EQ(start.withPageVisible(6, false), start);
    EXPECT_EQ(start.withPageVisible(3, true), (MenuPreferences{{5}}));
    EXPECT_EQ(start.withPageVisible(16, false), (MenuPreferences{{3, 5, 16}}));
    EXPECT_EQ(start, (MenuPreferences{{3, 5}}));
    // Ids outside the table that were put in by hand do not survive a change.
    EXPECT_EQ((MenuPreferences{{6, 3}}).withPageVisible(5, false), (MenuPreferences{{3, 5}}));
}

TEST(TestMenuPreferences, HideableTableOrder)
{
    QList<int> ids;
    for (const HideableMenuPage& page : hideableMenuPages())
        ids.push_back(page.id);
    // The table has its own order, which is not that of the ids, so an index is not an id:
    // position 9 holds page 12.
    EXPECT_EQ(ids, (QList<int>{16, 11, 15, 13, 2, 1, 3, 10, 4, 12, 5, 9, 14}));
    EXPECT_EQ(hideableMenuPages().first().title, QStringLiteral("Zadania zespołu / Moje zadania"));
    EXPECT_EQ(hideableMenuPages().at(9).title, QStringLiteral("Błędy malowania"));
}

} // namespace
