// The company settings dialog's rules without a screen: how stored values are shown, which typed values are saved
// or refused, and which picked files may become the logo.

#include "support/TestSupport.h"

#include "account/CompanyLogoFile.h"
#include "account/CompanySettingsForm.h"
#include "store/WorkshopData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace tinctoria::test {
namespace {

// The three formatters treat the same number differently, so each value runs through all of them.
// VAT is shown without decimals (0.125 gives "0"), the paint norm keeps its decimals but drops a
// trailing ".0", and the rim norm keeps it (2.0 gives "2.0"). Zero is a blank field for the rim
// norm alone.
TEST(CompanySettingsForm, StoredValuesAreShownAsTheOwnerTypesThem)
{
    struct Case {
        double value;
        QString vat, paint, rim;
    };
    const std::vector<Case> cases{
        {23.0, QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("23.0")},
        {0.125, QStringLiteral("0"), QStringLiteral("0.125"), QStringLiteral("0.125")},
        {2.0, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2.0")},
        {0.25, QStringLiteral("0"), QStringLiteral("0.25"), QStringLiteral("0.25")},
        {0.35, QStringLiteral("0"), QStringLiteral("0.35"), QStringLiteral("0.35")},
        {0.0, QStringLiteral("0"), QStringLiteral("0"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vatRateText(c.value), c.vat);
        EXPECT_EQ(paintNormText(c.value), c.paint);
        EXPECT_EQ(rimNormText(c.value), c.rim);
    }

    // The rim norm and the area unit are left untouched here, so the checks below also cover the
    // defaults: a blank rim field and "m²".
    WorkshopData data;
    data.companyName = QStringLiteral("Lakiernia Orzeł");
    data.companyTaxId = QStringLiteral("5260250274");
    data.vatRate = 8.0;
    data.powderKgPerM2 = 0.3;
    data.currency = QStringLiteral("EUR");
    const CompanySettingsForm form = prefilledCompanySettings(data);
    EXPECT_EQ(form.name, QStringLiteral("Lakiernia Orzeł"));
    EXPECT_EQ(form.taxId, QStringLiteral("5260250274"));
    EXPECT_EQ(form.vatRate, QStringLiteral("8"));
    EXPECT_EQ(form.paintNorm, QStringLiteral("0.3"));
    EXPECT_EQ(form.rimNorm, QString());
    EXPECT_EQ(form.currency, QStringLiteral("EUR"));
    EXPECT_EQ(form.areaUnit, QStringLiteral("m²"));
    // Data without a company name gives an empty field, not a placeholder the owner would have to
    // delete.
    EXPECT_EQ(prefilledCompanySettings(WorkshopData{}).name, QString());
}

// A form that passes the check as it stands, so a test can change one field and know that field
// caused the outcome. The tax number and the rim norm stay empty, which is accepted. The spaces
// around the name are deliberate: a later test expects them to survive.
CompanySettingsForm validForm()
{
    CompanySettingsForm form;
    form.name = QStringLiteral(" Lakiernia Orzeł ");
    form.vatRate = QStringLiteral("23");
    form.paintNorm = QStringLiteral("0.25");
    form.currency = QStringLiteral("PLN");
    form.areaUnit = QStringLiteral("m²");
    form.weightUnit = QStringLiteral("kg");
    return form;
}

TEST(CompanySettingsForm, TypedValuesAreReadOrRefused)
{
    // One edit to the valid form and its outcome. An accepted case fills all three numbers; a
    // refused one leaves them empty and may name the message expected with the refusal.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(CompanySettingsForm&);
        // none: refused
        std::optional<double> vat, paint, rim;
        std::optional<QString> message;
    };
    const QString rimText = rimNormRangeText;
    const QString nipText = invalidNipText;
    // The rows pin the limits and the meaning of blanks. A decimal comma is read like a point, so
    // "0,3" gives 0.3. An empty VAT field becomes 23 and a blank rim norm becomes 0, but an empty
    // paint norm is refused. Typed rim norms of 0.001 and 10 pass, while 0.0005 and 10.01 do not.
    // Text such as "inf" and "nan" is listed because number parsers may accept it as a value.
    const std::vector<Case> cases{
        {"as prefilled", [](CompanySettingsForm&) {}, 23.0, 0.25, 0.0, {}},
        {"comma in the paint norm",
         [](CompanySettingsForm& f) { f.paintNorm = QStringLiteral("0,3"); },
         23.0,
         0.3,
         0.0,
         {}},
        {"empty VAT", [](CompanySettingsForm& f) { f.vatRate = QString(); }, 23.0, 0.25, 0.0, {}},
        {"rim norm 10", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("10"); }, 23.0, 0.25, 10.0, {}},
        {"rim norm 0,001", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("0,001"); }, 23.0, 0.25, 0.001, {}},
        {"blank rim norm", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("  "); }, 23.0, 0.25, 0.0, {}},
        {"rim norm 0,0005", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("0,0005"); }, {}, {}, {}, rimText},
        {"rim norm 10,01", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("10,01"); }, {}, {}, {}, rimText},
        {"rim norm not a number",
         [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("dużo"); },
         {},
         {},
         {},
         rimText},
        {"negative rim norm", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("-1"); }, {}, {}, {}, rimText},
        {"rim norm inf", [](CompanySettingsForm& f) { f.rimNorm = QStringLiteral("inf"); }, {}, {}, {}, rimText},
        {"one-letter name", [](CompanySettingsForm& f) { f.name = QStringLiteral(" A "); }, {}, {}, {}, {}},
        {"VAT above 100", [](CompanySettingsForm& f) { f.vatRate = QStringLiteral("100,5"); }, {}, {}, {}, {}},
        {"VAT below 0", [](CompanySettingsForm& f) { f.vatRate = QStringLiteral("-1"); }, {}, {}, {}, {}},
        {"VAT nan", [](CompanySettingsForm& f) { f.vatRate = QStringLiteral("nan"); }, {}, {}, {}, {}},
        {"paint norm 0", [](CompanySettingsForm& f) { f.paintNorm = QStringLiteral("0"); }, {}, {}, {}, {}},
        {"paint norm not typed", [](CompanySettingsForm& f) { f.paintNorm = QString(); }, {}, {}, {}, {}},
        {"paint norm above 10", [](CompanySettingsForm& f) { f.paintNorm = QStringLiteral("10,5"); }, {}, {}, {}, {}},
        {"paint norm inf", [](CompanySettingsForm& f) { f.paintNorm = QStringLiteral("inf"); }, {}, {}, {}, {}},
        {"wrong NIP", [](CompanySettingsForm& f) { f.taxId = QStringLiteral("526-025-02-75"); }, {}, {}, {}, nipText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so an edit can't leak into the next one.
        CompanySettingsForm form = validForm();
        c.edit(form);
        const CompanySettingsCheck checked = checkCompanySettings(form);
        // A missing VAT value marks the whole case as a refusal; the paint and rim columns are not
        // looked at then.
        if (!c.vat) {
            ASSERT_TRUE(std::holds_alternative<CompanySettingsStop>(checked));
            // Compared even when the row has no message: such a refusal must come without a text,
            // and a stray message fails the case.
            EXPECT_EQ(std::get<CompanySettingsStop>(checked).message, c.message);
            continue;
        }
        // std::get throws on the wrong alternative, so the type is asserted first. A failed
        // assertion leaves the test at once, and the remaining cases are not run.
        ASSERT_TRUE(std::holds_alternative<CompanyProfileEdit>(checked));
        const CompanyProfileEdit& profile = std::get<CompanyProfileEdit>(checked);
        // These comparisons tolerate a few units in the last place, since the values come from
        // parsed decimal text.
        EXPECT_DOUBLE_EQ(profile.vatRate, *c.vat);
        EXPECT_DOUBLE_EQ(profile.powderKgPerM2, *c.paint);
        EXPECT_DOUBLE_EQ(profile.powderKgPerWheel, *c.rim);
    }
}

// Follows the non-numeric fields through the check. The tax number alone is normalised, from
// "526-025-02-74" to its ten digits; the address keeps its line break and the phone number its
// outer spaces.
TEST(CompanySettingsForm, ProfileCarriesTheNipDigitsAndTheTextsAsTyped)
{
    CompanySettingsForm form = validForm();
    form.taxId = QStringLiteral("526-025-02-74");
    form.address = QStringLiteral("ul. Polna 1\n00-001 Warszawa");
    form.phone = QStringLiteral(" 600 100 200 ");
    form.email = QStringLiteral("biuro@orzel.pl");
    // Currency and units are set away from the valid form's values, so a result that ignored the
    // typed choice would show.
    form.currency = QStringLiteral("CZK");
    form.areaUnit = QStringLiteral("ft²");
    form.weightUnit = QStringLiteral("lb");
    const CompanySettingsCheck checked = checkCompanySettings(form);
    ASSERT_TRUE(std::holds_alternative<CompanyProfileEdit>(checked));
    const CompanyProfileEdit& profile = std::get<CompanyProfileEdit>(checked);
    EXPECT_EQ(profile.taxId, QStringLiteral("5260250274"));
    EXPECT_EQ(profile.name, QStringLiteral(" Lakiernia Orzeł ")) << "the store operation trims";
    EXPECT_EQ(profile.address, form.address);
    EXPECT_EQ(profile.phone, form.phone);
    EXPECT_EQ(profile.email, form.email);
    EXPECT_EQ(profile.currency, QStringLiteral("CZK"));
    EXPECT_EQ(profile.areaUnit, QStringLiteral("ft²"));
    EXPECT_EQ(profile.weightUnit, QStringLiteral("lb"));
    // The form was given no picture, and the edit must say so with an absent value rather than
    // with empty bytes.
    EXPECT_FALSE(profile.logoBytes.has_value());
}

TEST(CompanyLogoFile, TypeComesFromTheFileNameOnly)
{
    // Only the last suffix of the last path part counts, whatever its case. "JPEG" and "jpg" both
    // become "jpg", "logo.png.exe" is refused for its final suffix, and a folder called
    // "zdjęcia.png" lends nothing to the file inside it. An empty result means the type is not
    // accepted.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("/home/ania/Logo.JPEG"), QStringLiteral("jpg")},
        {QStringLiteral("/home/ania/logo.jpg"), QStringLiteral("jpg")},
        {QStringLiteral("/home/ania/logo.Png"), QStringLiteral("png")},
        {QStringLiteral("/home/ania/logo.webp"), QStringLiteral("webp")},
        {QStringLiteral("/home/ania/logo.png.exe"), QString()},
        {QStringLiteral("/home/ania/logo.gif"), QString()},
        {QStringLiteral("/home/ania/zdjęcia.png/logo"), QString()},
        {QStringLiteral("/home/ania.png/logo"), QString()},
        {QStringLiteral("/home/ania/logo"), QString()},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(companyLogoExtension(path), extension) << path.toStdString();
}

TEST(CompanyLogoFile, SizeIsCheckedBeforeTheFileIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary folder and returns its path. The QFile is closed when the
    // lambda ends, so the bytes are on disk before a reader opens them.
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // One of the names contains a subfolder, and opening a file for writing doesn't create
        // missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // With the limit of 100 passed below, these two files sit on either side of it: 100 bytes must
    // pass and 101 must be refused.
    const QString small = write(QStringLiteral("logo.JPEG"), QByteArray(100, 'x'));
    const QString large = write(QStringLiteral("duze.png"), QByteArray(101, 'x'));
    // The folder has an accepted suffix but the file has none, so the refusal must be about the
    // type.
    const QString inPngFolder = write(QStringLiteral("logo.png/plik"), QByteArray(10, 'x'));

    const auto read = readCompanyLogo(small, 100);
    ASSERT_TRUE(std::holds_alternative<CompanyLogo>(read));
    EXPECT_EQ(std::get<CompanyLogo>(read).bytes, QByteArray(100, 'x'));
    EXPECT_EQ(std::get<CompanyLogo>(read).extension, QStringLiteral("jpg"));

    // The last two entries have an accepted suffix, which gets them past the type check. A file
    // that doesn't exist and one with no bytes then end in the same "unreadable" text.
    const std::vector<std::pair<QString, QString>> refused{
        {large, logoTooLargeText},
        {inPngFolder, logoTypeText},
        {dir.filePath(QStringLiteral("brak.png")), logoUnreadableText},
        {write(QStringLiteral("pusty.webp"), QByteArray()), logoUnreadableText},
    };
    for (const auto& [path, text] : refused) {
        const auto outcome = readCompanyLogo(path, 100);
        ASSERT_TRUE(std::holds_alternative<QString>(outcome)) << path.toStdString();
        EXPECT_EQ(std::get<QString>(outcome), text) << path.toStdString();
    }
    // The real limit: a picture of exactly 5 MB passes, one byte more does not.
    EXPECT_TRUE(std::holds_alternative<CompanyLogo>(
        readCompanyLogo(write(QStringLiteral("granica.png"), QByteArray(maxCompanyLogoBytes, 'x')))));
    // No limit is passed here, so the default applies. If the file were accepted, std::get would
    // throw and the test would fail.
    EXPECT_EQ(std::get<QString>(
                  readCompanyLogo(write(QStringLiteral("za-duze.png"), QByteArray(maxCompanyLogoBytes + 1, 'x')))),
              logoTooLargeText);
}

} // namespace
} // namespace tinctoria::test
