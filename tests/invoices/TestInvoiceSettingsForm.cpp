// The invoice settings dialog's rules without its widgets: the field checks, the starting texts, the numbering
// example, the payment methods and what a save stores.

#include "support/TestSupport.h"

#include "invoices/settings/InvoiceSettingsForm.h"
#include "store/WorkshopData.h"

#include <QHash>

namespace tinctoria {
namespace {

TEST(TestInvoiceSettingsForm, EachFieldAcceptsWhatItsCheckAllows)
{
    // The expected messages are shared by rows of the same field group; an empty optional in a row
    // means the text is accepted.
    const QString nip = QStringLiteral("Sprawdź NIP.");
    const QString days = QStringLiteral("Podaj od 0 do 365 dni.");
    const QString start = QStringLiteral("Podaj liczbę od 1 do 999999999.");
    const QString seller = QStringLiteral("Uzupełnij dane sprzedawcy.");
    // The last NIP digit is a checksum: for 123456321 the weighted sum is 118, and 118 mod 11 = 8,
    // so a final 8 passes and 9 fails. Dashes and spaces do not matter, but nine digits are too
    // few. Days must be whole, from 0 to 365, and the five number starts share one range from 1.
    // Seller name and address may not be blank, while account and exemption may be empty.
    const struct {
        const char* key;
        const char* text;
        std::optional<QString> message;
    } cases[] = {
        {"sellerNip", "", nip},
        {"sellerNip", "123-456-32-18", std::nullopt},
        {"sellerNip", " 123 456 32 18 ", std::nullopt},
        {"sellerNip", "1234563219", nip},
        {"sellerNip", "123456321", nip},
        {"days", "0", std::nullopt},
        {"days", "365", std::nullopt},
        {"days", "-1", days},
        {"days", "366", days},
        {"days", "14,5", days},
        {"days", "", days},
        {"numberStartFV", "0", start},
        {"numberStartFV", "1", std::nullopt},
        {"numberStartPF", "999999999", std::nullopt},
        {"numberStartKOR", "1000000000", start},
        {"numberStartZAL", "dziesięć", start},
        {"numberStartROZ", "", start},
        {"sellerName", "  ", seller},
        {"sellerName", "Lakiernia", std::nullopt},
        {"sellerAddress", "", seller},
        {"account", "", std::nullopt},
        {"exemption", "", std::nullopt},
    };
    for (const auto& row : cases) {
        // Keys are plain ASCII, but texts such as "dziesięć" need UTF-8 decoding; read as Latin-1
        // they would turn into other characters.
        EXPECT_EQ(validateInvoiceSettingsField(QString::fromLatin1(row.key), QString::fromUtf8(row.text)), row.message)
            << row.key << " = \"" << row.text << '"';
    }
}

TEST(TestInvoiceSettingsForm, FieldsStartFromTheStoredValuesElseTheCompanyAndTheDefaults)
{
    // Fills in for seller fields that have no stored value.
    WorkshopData company;
    company.companyName = QStringLiteral("Lakiernia Proszkowa Orzeł");
    company.companyAddress = QStringLiteral("ul. Fabryczna 1, 00-001 Warszawa");
    company.companyTaxId = QStringLiteral("5260250995");
    // The empty sellerName is deliberate input: a stored empty text counts as a stored value, so
    // the company name must not replace it.
    const Json stored = Json::parse(R"({"sellerName":"","days":30,"numberStartFV":120,"account":"PL61 1090",
                                        "numberingMode":"monthly","method":"Blik"})");
    // With no settings, the seller fields come from the company, days from the default 14 and a
    // number start from the default 1; account has no default and stays empty. Stored numbers such
    // as 30 and 120 come back as text, because they fill text fields.
    const struct {
        Json settings;
        const char* key;
        const char* text;
    } cases[] = {
        {Json::object(), "sellerName", "Lakiernia Proszkowa Orzeł"},
        {Json::object(), "sellerAddress", "ul. Fabryczna 1, 00-001 Warszawa"},
        {Json::object(), "sellerNip", "5260250995"},
        {Json::object(), "days", "14"},
        {Json::object(), "numberStartROZ", "1"},
        {Json::object(), "account", ""},
        {stored, "sellerName", ""},
        {stored, "days", "30"},
        {stored, "numberStartFV", "120"},
        {stored, "account", "PL61 1090"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(invoiceSettingsInitialText(row.settings, company, QString::fromLatin1(row.key)),
                  QString::fromUtf8(row.text))
            << row.key;
    }
    // Choices have fixed defaults and take nothing from the company data, which is why this
    // function does not receive it.
    EXPECT_EQ(invoiceSettingsInitialChoice(Json::object(), QStringLiteral("numberingMode")), QStringLiteral("annual"));
    EXPECT_EQ(invoiceSettingsInitialChoice(Json::object(), QStringLiteral("vat")), QStringLiteral("23"));
    EXPECT_EQ(invoiceSettingsInitialChoice(Json::object(), QStringLiteral("method")), QStringLiteral("Przelew"));
    EXPECT_EQ(invoiceSettingsInitialChoice(stored, QStringLiteral("numberingMode")), QStringLiteral("monthly"));
}

TEST(TestInvoiceSettingsForm, TheExampleFollowsTheModeAndAStoredMethodStaysAFifthChoice)
{
    EXPECT_EQ(numberingExample(QStringLiteral("annual")), QStringLiteral("Przykład: FV/0001/2026"));
    // Monthly numbering puts the month between the running number and the year; annual numbering
    // leaves it out.
    EXPECT_EQ(numberingExample(QStringLiteral("monthly")), QStringLiteral("Przykład: FV/0001/10/2026"));
    const QStringList four{QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta"),
                           QStringLiteral("Pobranie")};
    // A method already among the four must not appear twice. Any other stored method is added at
    // the end, so opening the dialog does not lose it.
    EXPECT_EQ(paymentMethodChoices(QStringLiteral("Karta")), four);
    EXPECT_EQ(paymentMethodChoices(QStringLiteral("Blik")), four + QStringList{QStringLiteral("Blik")});
}

TEST(TestInvoiceSettingsForm, ASaveStoresTrimmedTextsAsTypedAndWholeNumbers)
{
    // The texts are entered as a user might type them, with stray spaces, to show what a save
    // cleans up and what it leaves.
    QHash<QString, QString> texts;
    texts.insert(QStringLiteral("sellerName"), QStringLiteral("  Lakiernia Orzeł "));
    texts.insert(QStringLiteral("sellerAddress"), QStringLiteral("ul. Fabryczna 1"));
    texts.insert(QStringLiteral("sellerNip"), QStringLiteral(" 123-456-32-18 "));
    texts.insert(QStringLiteral("account"), QString());
    texts.insert(QStringLiteral("days"), QStringLiteral(" 21"));
    texts.insert(QStringLiteral("exemption"), QString());
    // All five series need a start text, since the patch holds a number for each of them.
    for (const char* series : {"FV", "PF", "KOR", "ZAL", "ROZ"})
        texts.insert(QStringLiteral("numberStart") + QString::fromLatin1(series), QStringLiteral("7"));
    // The three choices are passed apart from the texts, in the order numbering mode, VAT code,
    // payment method.
    const Json patch =
        invoiceSettingsPatch(texts, QStringLiteral("monthly"), QStringLiteral("8"), QStringLiteral("Blik"));
    // Outer spaces are trimmed, but the NIP keeps its dashes. Days and number starts become JSON
    // numbers, so " 21" is stored as 21, while the VAT code stays the text "8". Empty account and
    // exemption are written as empty texts, so a save can clear an older value.
    EXPECT_EQ(json::dump(patch),
              QByteArray(R"({"sellerName":"Lakiernia Orzeł","sellerAddress":"ul. Fabryczna 1",)"
                         R"("sellerNip":"123-456-32-18","account":"","days":21,"exemption":"","numberStartFV":7,)"
                         R"("numberStartPF":7,"numberStartKOR":7,"numberStartZAL":7,"numberStartROZ":7,)"
                         R"("numberingMode":"monthly","vat":"8","method":"Blik"})"));
    // Walks the keys in stored order and compares them with invoiceSettingsKeys. A setting added
    // to only one of the two, or in another position, fails here.
    QStringList keys;
    for (const auto& item : patch.items())
        keys.append(QString::fromStdString(item.key()));
    EXPECT_EQ(keys, invoiceSettingsKeys());
}

} // namespace
} // namespace tinctoria
