/*
 * Checks how an order list view is read from JSON and written back, without touching files.
 * Reading has to accept anything: bad values become defaults one by one, and unusable saved
 * entries are dropped. Writing has to produce a fixed key order that reads back to an equal view.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/OrderListView.h"

namespace tinctoria {
namespace {

// Built through toJson, so the entry has the form the program itself writes. The query repeats the
// name, which exposes an entry whose parts were mixed up.
Json namedEntry(const QString& name)
{
    SavedOrderFilter entry;
    entry.name = name;
    entry.filter.query = name;
    entry.sort = OrderListSort::oldest;
    return entry.toJson();
}

TEST(TestOrderListView, KeepsTheFirstFiftyNamedFiltersInFileOrder)
{
    Json saved = Json::array();
    // Entries without a usable name must not use up the limit. Three of them come before "Filtr
    // 50"; if they counted, the list would end at "Filtr 47".
    saved.push_back(namedEntry(QStringLiteral("")));
    for (int i = 1; i <= 60; ++i) {
        saved.push_back(namedEntry(QStringLiteral("Filtr %1").arg(i)));
        if (i == 10)
            saved.push_back(namedEntry(QStringLiteral("   ")));
        if (i == 20)
            saved.push_back(Json{{"filter", Json::object()}}); // no name at all
    }
    saved.push_back(42); // not a map: skipped, not counted
    const OrderListView view = OrderListView::fromJson(Json{{"sort", "oldest"}, {"saved", saved}});
    ASSERT_EQ(view.saved.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(view.saved.at(i).name, QStringLiteral("Filtr %1").arg(i + 1));
    EXPECT_EQ(view.saved.first().sort, OrderListSort::oldest);
    EXPECT_EQ(view.saved.first().filter.query, QStringLiteral("Filtr 1"));
}

TEST(TestOrderListView, UnreadableValuesFallBackToDefaults)
{
    struct Row {
        const char* name;
        const char* json;
        OrderListView expected;
    };
    // Only the unknown status and sort fall back; the valid date next to them is kept.
    OrderListView tomorrowNoStage;
    tomorrowNoStage.filter.date = OrderDateFilter::tomorrow;
    OrderListView savedDefaults;
    savedDefaults.saved.append(SavedOrderFilter{QStringLiteral(" Felgi "), OrderListFilter(), OrderListSort::newest});
    const Row rows[] = {
        {"sort no member has, stage no order has",
         R"({"sort":"deadline","filter":{"date":"tomorrow","status":"coating"}})", tomorrowNoStage},
        {"filter and saved of the wrong type", R"({"sort":3,"filter":"all","saved":{"name":"x"}})", OrderListView()},
        {"saved entry with a broken filter and sort, name kept untrimmed",
         R"({"saved":[{"name":" Felgi ","filter":[],"sort":"soonest"}]})", savedDefaults},
        {"not a map", R"("view")", OrderListView()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OrderListView::fromJson(json::parse(row.json)), row.expected) << row.name;
}

// Joins the keys in iteration order. The order expected below is not alphabetical, so it holds
// only while Json keeps keys as they were inserted.
QString keysOf(const Json& map)
{
    QStringList keys;
    for (const auto& [key, value] : map.items())
        keys.append(QString::fromStdString(key));
    return keys.join(QLatin1Char(','));
}

TEST(TestOrderListView, WritesSortFilterAndSavedInOrder)
{
    OrderListView view;
    view.sort = OrderListSort::deadlineLatest;
    view.saved.append(SavedOrderFilter{QStringLiteral("Do odbioru"), OrderListFilter(), OrderListSort::oldest});
    const Json written = view.toJson();
    EXPECT_EQ(keysOf(written), QStringLiteral("sort,filter,saved"));
    // A saved entry puts its sort last, whereas the view puts its sort first.
    EXPECT_EQ(keysOf(written["saved"][0]), QStringLiteral("name,filter,sort"));
    EXPECT_EQ(written["saved"][0]["sort"], "oldest");
    EXPECT_EQ(OrderListView::fromJson(written), view);
}

} // namespace
} // namespace tinctoria
