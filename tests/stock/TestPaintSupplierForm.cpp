// The paint supplier editor's checks: name and phone required, a NIP optional but valid, stored as its ten digits.

#include "support/TestSupport.h"

#include "stock/PaintManufacturers.h"
#include "stock/PaintSupplierForm.h"

namespace tinctoria {
namespace {

// Checks the path of a paint supplier from typed fields to a stored record, along with the NIP
// lookup's messages and the built-in list of manufacturers. paintSupplierSaveRefusal judges the
// fields and returns a message, or std::nullopt when they may be saved; paintSupplierFromFields
// then builds the record under a given id. The fields made here have spaces around the name and
// phone, so that trimming shows in the result.
PaintSupplierFields completeSupplierFields()
{
    PaintSupplierFields fields;
    fields.name = QStringLiteral("  Tiger Coatings  ");
    fields.phone = QStringLiteral(" 600 100 200 ");
    return fields;
}

TEST(TestPaintSupplierForm, SaveChecks)
{
    // A NIP may have hyphens or spaces, but its last digit must fit the others. For 5260250995 the
    // weighted sum of the first nine digits is 225, and 225 modulo 11 is 5, so an ending of 6 is
    // refused. The last row breaks both rules and shows that a missing name or phone is reported
    // before a bad NIP.
    const struct {
        const char* name;
        const char* phone;
        const char* nip;
        const char* refusal; // empty: saves
    } cases[] = {
        {"Tiger", "600100200", "", ""},
        {"Tiger", "600100200", "526-025-09-95", ""},
        {"Tiger", "600100200", "526 025 09 95", ""},
        {"Tiger", "600100200", "5260250996", "Popraw NIP lub pozostaw to pole puste."},
        {"Tiger", "600100200", "12345", "Popraw NIP lub pozostaw to pole puste."},
        {"   ", "600100200", "", "Uzupełnij nazwę firmy i numer telefonu."},
        {"Tiger", "", "5260250995", "Uzupełnij nazwę firmy i numer telefonu."},
        {"", "", "zły", "Uzupełnij nazwę firmy i numer telefonu."},
    };
    for (const auto& c : cases) {
        PaintSupplierFields fields;
        fields.name = QString::fromUtf8(c.name);
        fields.phone = QString::fromUtf8(c.phone);
        fields.taxId = QString::fromUtf8(c.nip);
        const QString expected = QString::fromUtf8(c.refusal);
        // An empty text in the table stands for no refusal, which the function reports as
        // std::nullopt.
        EXPECT_EQ(paintSupplierSaveRefusal(fields),
                  expected.isEmpty() ? std::nullopt : std::optional<QString>(expected))
            << c.name << " / " << c.nip;
    }
}

TEST(TestPaintSupplierForm, SavedSupplierIsTrimmedWithTheNipAsDigits)
{
    PaintSupplierFields fields = completeSupplierFields();
    fields.taxId = QStringLiteral("526-025-09-95");
    fields.logoId = QStringLiteral("tiger");
    fields.email = QStringLiteral(" biuro@tiger.pl ");
    // Trimming affects the ends only; the line break between street and city has to survive.
    fields.address = QStringLiteral(" ul. Lakiernicza 1\n00-001 Warszawa ");
    const PaintSupplier supplier = paintSupplierFromFields(fields, QStringLiteral("id-1"));
    EXPECT_EQ(supplier.id, QStringLiteral("id-1"));
    EXPECT_EQ(supplier.name, QStringLiteral("Tiger Coatings"));
    EXPECT_EQ(supplier.phone, QStringLiteral("600 100 200"));
    EXPECT_EQ(supplier.taxId, QStringLiteral("5260250995"));
    EXPECT_EQ(supplier.email, QStringLiteral("biuro@tiger.pl"));
    EXPECT_EQ(supplier.address, QStringLiteral("ul. Lakiernicza 1\n00-001 Warszawa"));
    EXPECT_EQ(supplier.logoId, QStringLiteral("tiger"));
    // Opening the stored supplier again shows the bare digits, not the hyphens that were typed.
    EXPECT_EQ(PaintSupplierFields::from(supplier).taxId, QStringLiteral("5260250995"));
}

TEST(TestPaintSupplierForm, LookupTexts)
{
    // The lookup takes a NIP with hyphens too, but its refusal has a wording of its own, since the
    // number cannot be left out here.
    EXPECT_EQ(paintSupplierLookupRefusal(QStringLiteral("526-025-09-95")), std::nullopt);
    EXPECT_EQ(paintSupplierLookupRefusal(QStringLiteral("5260250996")),
              QStringLiteral("Podaj prawidłowy, 10-cyfrowy NIP."));
    CompanyLookupResult result;
    // The source's name is placed in the message as it stands.
    result.source = QStringLiteral("Biała lista VAT");
    EXPECT_EQ(paintSupplierLookupSuccess(result),
              QStringLiteral("Dane pobrane: Biała lista VAT. Sprawdź je przed zapisaniem. Telefon i osobę kontaktową "
                             "uzupełnij samodzielnie."));
}

TEST(TestPaintSupplierForm, ManufacturerCatalogue)
{
    const QList<PaintManufacturer>& catalogue = paintManufacturers();
    ASSERT_EQ(catalogue.size(), 12);
    EXPECT_EQ(catalogue.first(), (PaintManufacturer{QStringLiteral("alesta"), QStringLiteral("Alesta / Axalta"),
                                                    QStringLiteral("assets/suppliers/alesta.jpg")}));
    EXPECT_EQ(catalogue.last().assetPath, QStringLiteral("assets/suppliers/jotun.svg"));
    EXPECT_EQ(findPaintManufacturer(QStringLiteral("neokem"))->assetPath,
              QStringLiteral("assets/suppliers/neokem.webp"));
    // An empty id, as of a supplier without a logo, finds nothing; so does a text that is not
    // exactly a catalogue id.
    EXPECT_EQ(findPaintManufacturer(QString()), std::nullopt);
    EXPECT_EQ(findPaintManufacturer(QStringLiteral("Tiger")), std::nullopt);
}

} // namespace
} // namespace tinctoria
