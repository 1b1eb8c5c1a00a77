/*
 * Checks how the element dialog turns an order item into editable texts and turns the texts back
 * into an item, and which element is chosen when an area has to be completed. initialElementFields
 * gives the starting texts, and elementFromFields reads them, returning nothing if they cannot be
 * saved. An existing element is passed to both functions; std::nullopt stands for a new one.
 */
#include "support/TestSupport.h"

#include "orders/OrderElementForm.h"

namespace tinctoria::test {
namespace {

// The area is the value that varies; quantity 2 and the colour differ from the defaults of a new
// element, so copied values can be told from defaults.
OrderItem element(const QString& id, double area)
{
    OrderItem item;
    item.id = id;
    item.name = QStringLiteral("Brama ") + id;
    item.quantity = 2;
    item.areaM2 = area;
    item.ralColor = QStringLiteral("RAL 7016");
    return item;
}

TEST(TestOrderElementForm, StartingTextsOfANewAndAnExistingElement)
{
    const OrderElementFields fresh = initialElementFields(std::nullopt);
    EXPECT_EQ(fresh.name, QString());
    EXPECT_EQ(fresh.quantity, QStringLiteral("1"));
    EXPECT_EQ(fresh.area, QString());
    EXPECT_EQ(fresh.ral, QStringLiteral("RAL "));

    const OrderElementFields known = initialElementFields(element(QStringLiteral("a"), 2.5));
    EXPECT_EQ(known.name, QStringLiteral("Brama a"));
    EXPECT_EQ(known.quantity, QStringLiteral("2"));
    EXPECT_EQ(known.area, QStringLiteral("2.5"));
    EXPECT_EQ(known.ral, QStringLiteral("RAL 7016"));

    // Plain text uses as many decimals as the value needs but at least one, while a calculated
    // area is rounded to exactly three: 2.3456 becomes 2.346.
    EXPECT_EQ(plainAreaText(3.0), QStringLiteral("3.0"));
    EXPECT_EQ(plainAreaText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(plainAreaText(0.0), QStringLiteral("0.0"));
    EXPECT_EQ(calculatedAreaText(2.3456), QStringLiteral("2.346"));
    EXPECT_EQ(calculatedAreaText(1.0), QStringLiteral("1.000"));
}

TEST(TestOrderElementForm, TextsBecomeAnElementOrNothing)
{
    struct Row {
        const char* name;
        const char* quantity;
        const char* area;
        bool saved;
        qint64 readQuantity;
        double readArea;
    };
    // Unreadable and forbidden input are treated differently. A quantity such as "abc" falls back
    // to 1 and an area such as "dużo" or "inf" to 0, and the element is saved. A number that reads
    // well but is not allowed, quantity 0 or -2 or area -0,5, refuses the element, as does a blank
    // name.
    const Row rows[] = {
        {"Brama", "3", "1,25", true, 3, 1.25}, {"  Brama  ", "abc", "", true, 1, 0.0},
        {"Brama", "", "2.5", true, 1, 2.5},    {"Brama", "2", "dużo", true, 2, 0.0},
        {"Brama", "2", "inf", true, 2, 0.0},   {"Brama", "0", "1", false, 0, 0},
        {"Brama", "-2", "1", false, 0, 0},     {"Brama", "2", "-0,5", false, 0, 0},
        {"   ", "2", "1", false, 0, 0},
    };
    for (const Row& row : rows) {
        const OrderElementFields fields{QString::fromUtf8(row.name), QString::fromUtf8(row.quantity),
                                        QString::fromUtf8(row.area), QStringLiteral("RAL ")};
        const std::optional<OrderItem> item = elementFromFields(fields, std::nullopt);
        // Must stop the test on a mismatch, since the item is dereferenced below. Refused rows end
        // here, so their expected numbers are never compared.
        ASSERT_EQ(item.has_value(), row.saved) << row.name << "/" << row.quantity << "/" << row.area;
        if (!item)
            continue;
        EXPECT_EQ(item->name, QStringLiteral("Brama"));
        EXPECT_EQ(item->quantity, row.readQuantity) << row.quantity;
        EXPECT_DOUBLE_EQ(item->areaM2, row.readArea) << row.area;
        // The untouched prefix is trimmed like other text and saved as "RAL", not as an empty
        // colour.
        EXPECT_EQ(item->ralColor, QStringLiteral("RAL"));
        EXPECT_TRUE(item->id.isEmpty());
    }
}

TEST(TestOrderElementForm, AnEditedElementBecomesManualWithoutFinishOrMaterial)
{
    OrderItem existing = element(QStringLiteral("e1"), 1.0);
    existing.shape = QStringLiteral("wheel");
    existing.finish = QStringLiteral("mat");
    existing.material = QStringLiteral("aluminium");
    // Only the id is carried over from the existing element. The shape becomes "manual", and
    // finish and material are emptied, although the form offers no field for them.
    const std::optional<OrderItem> item = elementFromFields(
        {QStringLiteral("Felga"), QStringLiteral("4"), QStringLiteral("0,8"), QStringLiteral(" RAL 9005 ")}, existing);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->id, QStringLiteral("e1"));
    EXPECT_EQ(item->shape, QStringLiteral("manual"));
    EXPECT_EQ(item->finish, QString());
    EXPECT_EQ(item->material, QString());
    EXPECT_EQ(item->ralColor, QStringLiteral("RAL 9005"));
    EXPECT_DOUBLE_EQ(item->areaM2, 0.8);
}

TEST(TestOrderElementForm, CompletingTheAreaPicksTheFirstElementWithout)
{
    Order order;
    EXPECT_FALSE(elementMissingArea(order).has_value());
    // Two elements lack an area, so the result shows that the earlier one wins.
    order.items = {element(QStringLiteral("a"), 1.0), element(QStringLiteral("b"), 0.0),
                   element(QStringLiteral("c"), 0.0)};
    EXPECT_EQ(elementMissingArea(order)->id, QStringLiteral("b"));
    // With no area missing the first element is returned, so the result is empty only for an order
    // without items.
    order.items = {element(QStringLiteral("a"), 1.0), element(QStringLiteral("b"), 2.0)};
    EXPECT_EQ(elementMissingArea(order)->id, QStringLiteral("a"));
}

} // namespace
} // namespace tinctoria::test
