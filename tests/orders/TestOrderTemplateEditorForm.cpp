// The template editor's state without a screen: where it starts, the rim switch, the rows and the checks of a save.

#include "support/TestSupport.h"

#include "orders/OrderTemplateChoices.h"
#include "orders/OrderTemplateEditorForm.h"
#include "records/BuiltInTemplates.h"

namespace tinctoria::test {
namespace {

// A constant in place of a random generator, so a test can tell an id the form asked for from one
// it took over from a template.
QString freshId() { return QStringLiteral("0b7e4a52-8f43-4c1e-9d3a-5a2b1c0d9e8f"); }

// The smallest form that passes build(): a new form opens with one row whose quantity is already
// "1", so only the template name and the row's name have to be filled in. Each test then spoils or
// changes one thing, and a refusal can be traced to that change.
OrderTemplateEditorForm namedForm(const char* name = "Balustrada")
{
    OrderTemplateEditorForm form = OrderTemplateEditorForm::fromTemplate(std::nullopt, freshId);
    form.name = QString::fromUtf8(name);
    form.rows.first().name = QStringLiteral("Balustrada");
    return form;
}

// Relies on the rim set being the first built-in template. The static copy lives until the program
// ends, so the returned reference stays valid.
const OrderTemplate& presetWheels()
{
    static const OrderTemplate wheels = builtInOrderTemplates().first();
    return wheels;
}

TEST(TestOrderTemplateEditorForm, StartsEmptyOrFromTheTemplate)
{
    const OrderTemplateEditorForm empty = OrderTemplateEditorForm::fromTemplate(std::nullopt, freshId);
    EXPECT_EQ(empty.id, freshId());
    // One row is present from the start because the form never holds fewer. Its quantity is the
    // text "1" and its area is blank, which build() reads as zero.
    EXPECT_EQ(empty.rows, (QList<TemplateItemFields>{{QString(), QStringLiteral("1"), QString()}}));
    EXPECT_TRUE(empty.topcoat);
    EXPECT_FALSE(empty.wheels);
    EXPECT_EQ(empty.dueDays, QStringLiteral("7"));
    EXPECT_EQ(empty.paintingMode, QStringLiteral("m2"));

    // With its id replaced, the second built-in example stands for a template the user has saved.
    // Such a template must keep its id through the form, otherwise saving an edit would make a
    // second template.
    OrderTemplate own = builtInOrderTemplates().at(1);
    own.id = QStringLiteral("5f0c3b2e-1a4d-4e6f-8b9a-0c1d2e3f4a5b");
    own.items.first().areaM2 = 2.5;
    own.dueDays = 14;
    const OrderTemplateEditorForm edited = OrderTemplateEditorForm::fromTemplate(own, freshId);
    EXPECT_EQ(edited.id, own.id);
    // Numbers come back as field text: the area 2.5 is written with a point, which build() can
    // read again.
    EXPECT_EQ(edited.rows,
              (QList<TemplateItemFields>{{QStringLiteral("Brama"), QStringLiteral("1"), QStringLiteral("2.5")}}));
    EXPECT_EQ(edited.dueDays, QStringLiteral("14"));
    EXPECT_TRUE(edited.primer);
}

TEST(TestOrderTemplateEditorForm, CopyOfTheRimExampleIsANewTemplateBilledPerPiece)
{
    // A built-in template is only a starting point, so the form takes the id from freshId instead
    // of the preset's own.
    const OrderTemplateEditorForm form = OrderTemplateEditorForm::fromTemplate(presetWheels(), freshId);
    EXPECT_EQ(form.id, freshId());
    const OrderTemplateEditorForm::Built built = form.build();
    ASSERT_TRUE(built.value) << built.error.toStdString();
    EXPECT_EQ(built.value->id, freshId());
    EXPECT_EQ(built.value->name, QStringLiteral("Renowacja 4 felg"));
    // The preset is billed per set, but its copy comes out per piece in painting and in both
    // layers.
    EXPECT_EQ(built.value->paintingMode, QStringLiteral("item"));
    EXPECT_EQ(built.value->primerMode, QStringLiteral("item"));
    EXPECT_EQ(built.value->clearcoatMode, QStringLiteral("item"));
    EXPECT_TRUE(built.value->stripping);
    EXPECT_EQ(built.value->items.first().quantity, 4);
    EXPECT_EQ(built.value->items.first().shape, QStringLiteral("manual"));
    EXPECT_TRUE(orderTemplateLine(*built.value).endsWith(QStringLiteral("za sztukę")));
    // The preset itself still reads as a set of four rims, so opening the form and building from
    // it left the source unchanged.
    EXPECT_EQ(orderTemplateLine(presetWheels()), QStringLiteral("Przykład • Pozycje: 1 • za komplet (4 felgi)"));
}

TEST(TestOrderTemplateEditorForm, DueDaysAreReadThenChecked)
{
    // An empty days means the save must be refused. A null error then stands for the general
    // invalid message, while a text stands for the message about the days field itself.
    struct Case {
        const char* text;
        std::optional<qint64> days;
        const char* error;
    };
    const QString invalid = OrderTemplate::invalidMessage();
    const Case cases[] = {
        {"365", 365, ""},
        {" 0 ", 0, ""},
        {"abc", std::nullopt, "Podaj liczbę dni."},
        {"", std::nullopt, "Podaj liczbę dni."},
        {"7,5", std::nullopt, "Podaj liczbę dni."},
        {"-1", std::nullopt, nullptr},
        {"366", std::nullopt, nullptr},
    };
    // Two checks follow each other. Text that is no whole number, such as "abc" or "7,5", gets the
    // message about days. A number that reads well but lies outside 0 to 365, such as -1 or 366,
    // gets the general message. Spaces around " 0 " do no harm.
    for (const Case& c : cases) {
        OrderTemplateEditorForm form = namedForm();
        form.dueDays = QString::fromUtf8(c.text);
        const OrderTemplateEditorForm::Built built = form.build();
        if (c.days) {
            ASSERT_TRUE(built.value) << c.text;
            EXPECT_EQ(built.value->dueDays, *c.days) << c.text;
        } else {
            EXPECT_FALSE(built.value) << c.text;
            EXPECT_EQ(built.error, c.error ? QString::fromUtf8(c.error) : invalid) << c.text;
        }
    }
}

TEST(TestOrderTemplateEditorForm, ItemRowsAreReadAsNumbers)
{
    struct Case {
        const char* quantity;
        const char* area;
        std::optional<double> areaM2;
        const char* error;
    };
    // A blank area is allowed and counts as 0.0, while an unreadable one stops the save. The
    // quantity must be a whole number, so "1.5" fails while being read. "0" is read without
    // trouble and fails only in the later check, hence the longer message.
    const Case cases[] = {
        {"2", "2,5", 2.5, ""},
        {"2", " 3.25 ", 3.25, ""},
        {"2", "", 0.0, ""},
        {"2", "x", std::nullopt, "Sprawdź ilość i powierzchnię pozycji."},
        {"dwa", "", std::nullopt, "Sprawdź ilość i powierzchnię pozycji."},
        {"1.5", "", std::nullopt, "Sprawdź ilość i powierzchnię pozycji."},
        {"0", "", std::nullopt,
         "Sprawdź nazwę, pozycje i jednostki szablonu. Felgi rozliczamy za sztukę lub komplet, "
         "bez m²."},
    };
    for (const Case& c : cases) {
        OrderTemplateEditorForm form = namedForm();
        form.rows.first().quantity = QString::fromUtf8(c.quantity);
        form.rows.first().area = QString::fromUtf8(c.area);
        const OrderTemplateEditorForm::Built built = form.build();
        const std::string label = std::string(c.quantity) + " / " + c.area;
        if (c.areaM2) {
            ASSERT_TRUE(built.value) << label;
            EXPECT_DOUBLE_EQ(built.value->items.first().areaM2, *c.areaM2) << label;
            // Every row that passes types the quantity "2", so the expected number can be fixed
            // here.
            EXPECT_EQ(built.value->items.first().quantity, 2) << label;
        } else {
            EXPECT_FALSE(built.value) << label;
            EXPECT_EQ(built.error, QString::fromUtf8(c.error)) << label;
        }
    }
}

TEST(TestOrderTemplateEditorForm, RimTemplatesIgnoreAreasAndNeverBillPerSquareMetre)
{
    OrderTemplateEditorForm form = namedForm("Felgi 17");
    // This area would stop the save of an ordinary template. For rims the field is not read and
    // the item gets 0.0.
    form.rows.first().area = QStringLiteral("x");
    form.setWheels(true);
    EXPECT_EQ(form.paintingMode, QStringLiteral("item"));
    // Set after the switch on purpose: setWheels has already run, so build() itself has to turn
    // the per-metre mode into a per-piece one.
    form.primerMode = QStringLiteral("m2");
    const OrderTemplateEditorForm::Built built = form.build();
    ASSERT_TRUE(built.value) << built.error.toStdString();
    EXPECT_EQ(built.value->items.first().areaM2, 0.0);
    EXPECT_EQ(built.value->primerMode, QStringLiteral("item"));
}

TEST(TestOrderTemplateEditorForm, TurningRimsOffClearsRimServicesAndBringsBackTheTopCoat)
{
    OrderTemplateEditorForm form = namedForm();
    form.setWheels(true);
    form.stripping = true;
    form.cnc = true;
    form.topcoat = false;
    // Stripping and CNC belong to rims only, so they may not stay on behind the switch. The top
    // coat, turned off while rims were on, returns, and painting goes back to square metres.
    form.setWheels(false);
    EXPECT_FALSE(form.stripping);
    EXPECT_FALSE(form.cnc);
    EXPECT_TRUE(form.topcoat);
    EXPECT_EQ(form.paintingMode, QStringLiteral("m2"));
    EXPECT_TRUE(form.build().value);
}

TEST(TestOrderTemplateEditorForm, KeepsBetweenOneAndFiftyRows)
{
    OrderTemplateEditorForm form = namedForm();
    EXPECT_FALSE(form.canRemoveRow());
    // With a single row left removeRow does nothing, just as addRow does nothing at fifty. The
    // limits hold in the methods themselves, not only in canRemoveRow and canAddRow.
    form.removeRow(0);
    EXPECT_EQ(form.rows.size(), 1);
    while (form.canAddRow())
        form.addRow();
    EXPECT_EQ(form.rows.size(), 50);
    form.addRow();
    EXPECT_EQ(form.rows.size(), 50);
    EXPECT_EQ(form.rows.last(), TemplateItemFields{});
    // The name marks the second row, so that removing index 0 shows the rows moving up. It also
    // leaves 49 rows, which makes adding possible again.
    form.rows[1].name = QStringLiteral("Druga");
    form.removeRow(0);
    EXPECT_EQ(form.rows.first().name, QStringLiteral("Druga"));
    EXPECT_TRUE(form.canAddRow());
}

TEST(TestOrderTemplateEditorForm, NameAndItemNamesAreTrimmed)
{
    OrderTemplateEditorForm form = namedForm("  Brama przesuwna  ");
    form.rows.first().name = QStringLiteral("  Skrzydło ");
    const OrderTemplateEditorForm::Built built = form.build();
    ASSERT_TRUE(built.value);
    EXPECT_EQ(built.value->name, QStringLiteral("Brama przesuwna"));
    EXPECT_EQ(built.value->items.first().name, QStringLiteral("Skrzydło"));

    // Trimming comes before the check, so a name of spaces alone counts as empty and is refused.
    form.name = QStringLiteral("   ");
    EXPECT_EQ(form.build().error, OrderTemplate::invalidMessage());
}

} // namespace
} // namespace tinctoria::test
