/*
 * Checks the two stored forms of an order item: the database row with snake_case columns, and the
 * JSON map with camelCase keys. The row reader insists on id, name, quantity and area, while the
 * map reader lets id and area be absent. Both fill the remaining texts with defaults, and the
 * shape default is "manual". Writing a row takes the company and order ids as arguments, because
 * the item does not hold them.
 */
#include "support/TestSupport.h"

#include "records/OrderItem.h"

#include <QUuid>

using namespace tinctoria;

namespace {

// Returns the keys in iteration order, so comparing the list checks the order of the written keys
// as well as their presence.
QStringList itemKeys(const Json& map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(QString::fromStdString(it.key()));
    return keys;
}

// A complete row with no default in it; tests break one column at a time in a fresh copy, so one
// failure cannot hide another.
Json fullItemRow()
{
    return Json::parse(R"({"id": "i-1", "order_id": "o-1", "company_id": "c-1", "name": "Brama", "quantity": 2,
        "area_m2": 7.25, "ral_color": "RAL 7016", "shape": "scan", "finish": "mat", "material": "stal"})");
}

TEST(TestOrderItem, rowWithNullOptionalsTakesDefaults)
{
    // The quantity 4.0 must read as the integer 4 and the area 3 as the real 3.0, so either JSON
    // number form is accepted when the value is whole.
    const OrderItem item = OrderItem::fromRow(Json::parse(
        R"({"id": "i-1", "name": "Brama", "quantity": 4.0, "area_m2": 3, "ral_color": null, "shape": null,
            "finish": null, "material": null})"));
    EXPECT_EQ(item, (OrderItem{"i-1", "Brama", 4, 3.0, "", "manual", "", ""}));
}

TEST(TestOrderItem, rowKeepsValuesWrittenByOtherClients)
{
    EXPECT_EQ(OrderItem::fromRow(fullItemRow()),
              (OrderItem{"i-1", "Brama", 2, 7.25, "RAL 7016", "scan", "mat", "stal"}));
}

TEST(TestOrderItem, rowWithoutARequiredValueOrOfTheWrongKindFails)
{
    for (const char* column : {"id", "name", "quantity", "area_m2"}) {
        Json row = fullItemRow();
        row.erase(column);
        EXPECT_THROW(OrderItem::fromRow(row), FormatError) << column;
        row = fullItemRow();
        // Null in a required column fails just like a missing one, unlike the optional texts,
        // where null takes the default.
        row[column] = nullptr;
        EXPECT_THROW(OrderItem::fromRow(row), FormatError) << column;
    }
    Json row = fullItemRow();
    row["quantity"] = "2";
    EXPECT_THROW(OrderItem::fromRow(row), FormatError);
    row = fullItemRow();
    // An optional column may be null, but a value of another kind is still an error and is not
    // turned into text.
    row["ral_color"] = 7016;
    EXPECT_THROW(OrderItem::fromRow(row), FormatError);
}

TEST(TestOrderItem, jsonWithoutIdAndAreaReadsEmptyIdAndZeroArea)
{
    const OrderItem item = OrderItem::fromJson(Json::parse(R"({"name": "Felga", "quantity": 4})"));
    EXPECT_EQ(item, (OrderItem{"", "Felga", 4, 0.0, "", "manual", "", ""}));
    for (const char* key : {"name", "quantity"}) {
        Json map = Json::parse(R"({"name": "Felga", "quantity": 4})");
        map.erase(key);
        EXPECT_THROW(OrderItem::fromJson(map), FormatError) << key;
    }
}

TEST(TestOrderItem, jsonRoundTripKeepsKeyOrderAndReals)
{
    const OrderItem item = OrderItem::fromRow(fullItemRow());
    const Json written = item.toJson();
    EXPECT_EQ(itemKeys(written),
              QStringList({"id", "name", "quantity", "areaM2", "ralColor", "shape", "finish", "material"}));
    EXPECT_EQ(OrderItem::fromJson(written), item);

    // A whole area must keep its decimal point: 2.0 is written as 2.0 and not 2, while the
    // quantity stays the integer 10.
    const OrderItem whole{"i-2", "Wspornik", 10, 2.0, "", "manual", "", ""};
    EXPECT_EQ(json::dump(whole.toJson()),
              R"({"id":"i-2","name":"Wspornik","quantity":10,"areaM2":2.0,"ralColor":"","shape":"manual",)"
              R"("finish":"","material":""})");
}

TEST(TestOrderItem, rowFormCarriesCompanyAndOrderAndNeverAnEmptyId)
{
    const OrderItem saved = OrderItem::fromRow(fullItemRow());
    const Json row = saved.toRow("c-9", "o-9");
    EXPECT_EQ(itemKeys(row), QStringList({"id", "company_id", "order_id", "name", "quantity", "area_m2", "ral_color",
                                          "shape", "finish", "material"}));
    EXPECT_EQ(row.at("id"), "i-1");
    // The source row said c-1 and o-1, so c-9 and o-9 can only have come from the arguments.
    EXPECT_EQ(row.at("company_id"), "c-9");
    EXPECT_EQ(row.at("order_id"), "o-9");
    EXPECT_EQ(OrderItem::fromRow(row), saved);

    OrderItem fresh = saved;
    // An item without an id gets a newly generated one for each call, so two rows made from the
    // same item differ. The item passed in keeps its empty id.
    fresh.id.clear();
    const QString first = QString::fromStdString(fresh.toRow("c-9", "o-9").at("id").get<std::string>());
    const QString second = QString::fromStdString(fresh.toRow("c-9", "o-9").at("id").get<std::string>());
    const QUuid uuid(first);
    EXPECT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    // The 36 characters are the hyphenated UUID without the braces that QUuid::toString adds by
    // default.
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, second);
}

} // namespace
