// What the template picker offers and the line under each template's name.

#include "support/TestSupport.h"

#include "orders/OrderTemplateChoices.h"
#include "records/BuiltInTemplates.h"

namespace tinctoria::test {
namespace {

// Builds a stored template with the given number of items. The texts are read as UTF-8, so names
// with Polish letters may be passed as plain literals.
OrderTemplate ownTemplate(const char* id, const char* name, bool wheels, const char* paintingMode, int items = 1)
{
    OrderTemplate made;
    made.id = QString::fromUtf8(id);
    made.name = QString::fromUtf8(name);
    made.wheels = wheels;
    made.paintingMode = QString::fromUtf8(paintingMode);
    // The items are all alike, because the line under a template shows only how many there are.
    for (int i = 0; i < items; ++i) {
        OrderItem item;
        item.name = QStringLiteral("Element");
        item.quantity = 1;
        made.items.append(item);
    }
    return made;
}

// Reduces templates to their ids, keeping the order, so that a failed comparison prints a short
// list.
QStringList ids(const QList<OrderTemplate>& templates)
{
    QStringList out;
    for (const OrderTemplate& t : templates)
        out.append(t.id);
    return out;
}

TEST(TestOrderTemplateChoices, BuiltInLinesCarryTheExamplePrefix)
{
    // The examples are compared in the order builtInOrderTemplates() returns them, so moving,
    // adding or removing one changes the expected list.
    QStringList lines;
    for (const OrderTemplate& preset : builtInOrderTemplates())
        lines.append(orderTemplateLine(preset));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Przykład • Pozycje: 1 • za komplet (4 felgi)"),
                                  QStringLiteral("Przykład • Pozycje: 1 • za m²"),
                                  QStringLiteral("Przykład • Pozycje: 1 • za m²")}));
}

TEST(TestOrderTemplateChoices, OwnTemplateLinesNameItemsAndBilling)
{
    struct Case {
        OrderTemplate value;
        const char* line;
    };
    // The billing text follows the painting mode and not the wheels flag: the second template is
    // for wheels but is billed by the piece, so it reads the same way as the third. None of these
    // lines carries the prefix of the built-in examples.
    const Case cases[] = {
        {ownTemplate("a", "Felgi", true, "set", 2), "Pozycje: 2 • za komplet (4 felgi)"},
        {ownTemplate("b", "Felgi na sztuki", true, "item"), "Pozycje: 1 • za sztukę"},
        {ownTemplate("c", "Drobnica", false, "item", 3), "Pozycje: 3 • za sztukę"},
        {ownTemplate("d", "Balustrada", false, "m2"), "Pozycje: 1 • za m²"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderTemplateLine(c.value), QString::fromUtf8(c.line)) << c.value.name.toStdString();
}

TEST(TestOrderTemplateChoices, OffersTemplatesInUseInStoreOrderThenTheExamples)
{
    // The archived template sits between two that are in use, so the picker has to skip it without
    // disturbing the order of the others.
    OrderTemplate archived = ownTemplate("old", "Stary", false, "m2");
    archived.archived = true;
    // "z" is stored before "a", so a picker that sorted by id or by name would fail the check
    // below.
    const QList<OrderTemplate> stored{ownTemplate("z", "Zestaw", false, "m2"), archived,
                                      ownTemplate("a", "Altana", false, "m2")};
    EXPECT_EQ(ids(pickerOrderTemplates(stored)),
              (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("preset-wheels"),
                           QStringLiteral("preset-gate"), QStringLiteral("preset-blast")}));
    // Examples and stored templates share one type and come back in one list, so this function is
    // what tells them apart.
    EXPECT_TRUE(isBuiltInOrderTemplate(builtInOrderTemplates().first()));
    EXPECT_FALSE(isBuiltInOrderTemplate(stored.first()));
}

} // namespace
} // namespace tinctoria::test
