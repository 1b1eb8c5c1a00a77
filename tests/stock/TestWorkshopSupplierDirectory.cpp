// The suppliers directory's rules: the categories, which firms a category and a search list, and the editor's
// fields and the firm it saves.

#include "support/TestSupport.h"

#include "stock/WorkshopSupplierDirectory.h"
#include "stock/WorkshopSupplierForm.h"

namespace tinctoria {
namespace {

// Sets only what the category rules need; the other fields keep their defaults until a test fills
// them in.
WorkshopSupplier firm(const QString& id, const QString& name, const QString& category)
{
    WorkshopSupplier supplier;
    supplier.id = id;
    supplier.name = name;
    supplier.category = category;
    return supplier;
}

// Keeps the order of the list, so comparing the result checks the order of the firms as well as
// which ones were found.
QStringList ids(const QList<WorkshopSupplier>& suppliers)
{
    QStringList out;
    for (const WorkshopSupplier& supplier : suppliers)
        out.append(supplier.id);
    return out;
}

TEST(TestWorkshopSupplierDirectory, CategoriesInChipOrderAndTheEditorWithoutWszystkie)
{
    EXPECT_EQ(supplierCategories(),
              (QStringList{QStringLiteral("Wszystkie"), QStringLiteral("Zawieszki lakiernicze"),
                           QStringLiteral("Taśmy i maskowanie"), QStringLiteral("Ścierniwo i przygotowanie"),
                           QStringLiteral("Części i serwis"), QStringLiteral("Opakowania"), QStringLiteral("BHP"),
                           QStringLiteral("Inne")}));
    // The eight categories less "Wszystkie", which means no filter and is not something a firm can
    // be filed under.
    EXPECT_EQ(supplierEditorCategories().size(), 7);
    EXPECT_FALSE(supplierEditorCategories().contains(QStringLiteral("Wszystkie")));
}

TEST(TestWorkshopSupplierDirectory, FirmWithoutStoredCategoryShowsAndFiltersAsInne)
{
    // Read from a row without a category, and one whose category is blank.
    const WorkshopSupplier missing =
        WorkshopSupplier::fromRow(Json{{"id", "a"}, {"name", "Bez kategorii"}, {"company_id", "c"}});
    const WorkshopSupplier blank = firm(QStringLiteral("b"), QStringLiteral("Pusta"), QStringLiteral("  "));
    const WorkshopSupplier tapes =
        firm(QStringLiteral("c"), QStringLiteral("Tesa"), QStringLiteral("Taśmy i maskowanie"));
    const QList<WorkshopSupplier> all{missing, blank, tapes};

    // Neither firm has "Inne" stored. It is worked out when the category is asked for, and the
    // filter has to use the same answer, or these firms would be found only under "Wszystkie".
    EXPECT_EQ(supplierCategoryOf(missing), QStringLiteral("Inne"));
    EXPECT_EQ(supplierCategoryOf(blank), QStringLiteral("Inne"));
    EXPECT_EQ(ids(filterWorkshopSuppliers(all, QStringLiteral("Inne"), QString())),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(ids(filterWorkshopSuppliers(all, QStringLiteral("Wszystkie"), QString())),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A category comes from a fixed list and must match to the letter, while the typed search
    // below ignores case.
    EXPECT_EQ(ids(filterWorkshopSuppliers(all, QStringLiteral("inne"), QString())), QStringList())
        << "the category compares exactly";
    EXPECT_EQ(ids(filterWorkshopSuppliers(all, QStringLiteral("Wszystkie"), QStringLiteral("inne"))),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}))
        << "the shown category is searched too";
}

TEST(TestWorkshopSupplierDirectory, SearchFindsContactAndNotesButNotNipSiteOrAddress)
{
    WorkshopSupplier supplier = firm(QStringLiteral("s1"), QStringLiteral("Haki-Pol"), QStringLiteral("BHP"));
    supplier.contactPerson = QStringLiteral("Grażyna Wiśniewska");
    supplier.phone = QStringLiteral("+48 600 100 200");
    supplier.email = QStringLiteral("biuro@hakipol.pl");
    supplier.notes = QStringLiteral("Zawieszki ze stali nierdzewnej");
    // The web site, tax number and address share no text with the searched fields that their
    // needles could hit, so a match on one of them would mean that the field itself is searched.
    supplier.website = QStringLiteral("www.strona-firmy.pl");
    supplier.taxId = QStringLiteral("5260250995");
    supplier.address = QStringLiteral("ul. Fabryczna 7, Łódź");
    const QList<WorkshopSupplier> list{supplier};

    const struct {
        const char* search;
        bool found;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"  WIŚNIEW ", true},    // part of the contact person, any case, trimmed
        {"nierdzewnej", true},   // part of the notes
        {"haki", true},          // name
        {"600 100", true},       // phone
        {"hakipol.pl", true},    // e-mail
        {"bhp", true},           // category
        {"5260250995", false},   // NIP
        {"fabryczna", false},    // address
        {"strona-firmy", false}, // web site
        {"grażyna  wiś", false}, // the needle's inner blanks stay as typed
    };
    // With one firm and no category filter, the result is 1 or 0 by the search alone. A blank
    // search counts as none and lists the firm.
    for (const auto& c : cases) {
        EXPECT_EQ(filterWorkshopSuppliers(list, QStringLiteral("Wszystkie"), QString::fromUtf8(c.search)).size(),
                  c.found ? 1 : 0)
            << c.search;
    }
}

TEST(TestWorkshopSupplierDirectory, CategoryWithoutFirmsListsNothingWhileOthersExist)
{
    const QList<WorkshopSupplier> list{
        firm(QStringLiteral("a"), QStringLiteral("Tesa"), QStringLiteral("Taśmy i maskowanie")),
        firm(QStringLiteral("b"), QStringLiteral("Haki"), QStringLiteral("Zawieszki lakiernicze"))};
    EXPECT_TRUE(filterWorkshopSuppliers(list, QStringLiteral("BHP"), QString()).isEmpty());
    // Both filters hold at once, keeping the store's order.
    EXPECT_EQ(ids(filterWorkshopSuppliers(list, QStringLiteral("Zawieszki lakiernicze"), QStringLiteral("tesa"))),
              QStringList());
}

TEST(TestWorkshopSupplierDirectory, NewFirmStartsWithHangersAndSavesTrimmed)
{
    // No firm given means a new one, so the editor starts from its presets.
    WorkshopSupplierFields fields = WorkshopSupplierFields::from(std::nullopt);
    EXPECT_EQ(fields.category, QStringLiteral("Zawieszki lakiernicze"));
    EXPECT_FALSE(fields.preferred);
    EXPECT_EQ(workshopSupplierNameError(fields), QStringLiteral("Wpisz nazwę firmy."));
    // Saving trims the name, so a name of blanks would be stored empty; the check has to treat it
    // as missing.
    fields.name = QStringLiteral("   ");
    EXPECT_EQ(workshopSupplierNameError(fields), QStringLiteral("Wpisz nazwę firmy."));

    fields.name = QStringLiteral("  Haki-Pol ");
    fields.phone = QStringLiteral(" 600 100 200 ");
    fields.website = QStringLiteral(" hakipol.pl ");
    fields.notes = QStringLiteral("\n zawieszki \n");
    // The check accepts the blanks around the name, and the fields stay as typed. Trimming happens
    // only when the firm is built.
    EXPECT_EQ(workshopSupplierNameError(fields), std::nullopt);
    // The fields carry no id, so the caller supplies it: a new one for a new firm, the existing
    // one for an edit.
    const WorkshopSupplier saved = workshopSupplierFromFields(fields, QStringLiteral("id-1"));
    EXPECT_EQ(saved.id, QStringLiteral("id-1"));
    EXPECT_EQ(saved.name, QStringLiteral("Haki-Pol"));
    EXPECT_EQ(saved.category, QStringLiteral("Zawieszki lakiernicze"));
    // Only the ends are trimmed; the blanks between the groups of digits stay.
    EXPECT_EQ(saved.phone, QStringLiteral("600 100 200"));
    EXPECT_EQ(saved.website, QStringLiteral("hakipol.pl"));
    // Line breaks at the ends are trimmed like blanks.
    EXPECT_EQ(saved.notes, QStringLiteral("zawieszki"));

    // A cleared category is saved as "Inne" and does not fall back to the preset for new firms.
    fields.category.clear();
    EXPECT_EQ(workshopSupplierFromFields(fields, QStringLiteral("id-1")).category, QStringLiteral("Inne"));
}

TEST(TestWorkshopSupplierDirectory, EditorPrefillsFromTheFirmAndKeepsItWhole)
{
    // Every field set here has a value other than its default, and the texts have no blanks at
    // their ends that trimming would change.
    WorkshopSupplier supplier =
        firm(QStringLiteral("s1"), QStringLiteral("Tesa"), QStringLiteral("Taśmy i maskowanie"));
    supplier.contactPerson = QStringLiteral("Jan");
    supplier.phone = QStringLiteral("600");
    supplier.email = QStringLiteral("a@b.pl");
    supplier.website = QStringLiteral("tesa.pl");
    supplier.taxId = QStringLiteral("123");
    supplier.address = QStringLiteral("Kraków");
    supplier.notes = QStringLiteral("taśmy");
    supplier.preferred = true;
    // Takes the firm into the editor's fields and back. A field dropped in either direction would
    // return empty or false and break the equality, so a field added to the editor needs a value
    // in this test too.
    EXPECT_EQ(workshopSupplierFromFields(WorkshopSupplierFields::from(supplier), supplier.id), supplier);
}

} // namespace
} // namespace tinctoria
