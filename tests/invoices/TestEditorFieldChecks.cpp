/*
 * Checks what the editor accepts as typed text and how that text becomes stored numbers. The field
 * checks return a message, or std::nullopt when the text is accepted, while the rate parser throws
 * its message, so the rate test catches it. Line rows go both ways, from texts to an InvoiceLine
 * and back to texts. The tests share only constant messages and can run in any order.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/editor/EditorFieldChecks.h"
#include "invoices/editor/ExchangeRateText.h"
#include "invoices/editor/InvoiceLineEditorRow.h"

namespace tinctoria {
namespace {

const QString badNumber = QStringLiteral("Podaj poprawną liczbę.");
const QString badPercent = QStringLiteral("Od 0 do 100%.");
const QString tooLarge = QStringLiteral("Wartość jest zbyt duża.");

// A comma and a point both mark decimals, and neither a space nor a point may group thousands.
// `positive` refuses 0, which is otherwise allowed. `percent` limits the value to 0 to 100 and
// answers every refusal in these rows, the empty text included, with its own message. The upper
// bound of a plain number is inclusive: 1000000 passes, 1000000,01 is too large.
TEST(TestEditorFieldChecks, NumberFieldsOfALineCard)
{
    const struct {
        const char* text;
        bool positive;
        bool percent;
        std::optional<QString> message;
    } cases[] = {
        {"1,5", true, false, std::nullopt},    {"1.5", true, false, std::nullopt},
        {"1 000", false, false, badNumber},    {"1.000,5", false, false, badNumber},
        {"", false, false, badNumber},         {"abc", false, false, badNumber},
        {"inf", false, false, badNumber},      {"0", false, false, std::nullopt},
        {"0", true, false, badNumber},         {"-1", false, false, badNumber},
        {"0.0001", true, false, std::nullopt}, {"1000000", true, false, std::nullopt},
        {"1000000,01", true, false, tooLarge}, {"", false, true, badPercent},
        {"100", false, true, std::nullopt},    {"100,5", false, true, badPercent},
        {"-0,5", false, true, badPercent},
    };
    for (const auto& [text, positive, percent, message] : cases)
        EXPECT_EQ(numberFieldError(QString::fromUtf8(text), positive, percent), message)
            << text << (positive ? " positive" : "") << (percent ? " percent" : "");
}

// The tax number check skips dashes and spaces, then wants ten digits and a valid last one. For
// 526104172 the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give 161, and 161 mod 11 is 7, so a final 7
// passes and a final 8 fails. An empty number passes unless the field is required, and then the
// message about the missing text comes first.
TEST(TestEditorFieldChecks, TextFieldsOfTheEditor)
{
    const QString nipMessage = QStringLiteral("Sprawdź NIP — 10 cyfr i poprawna suma kontrolna.");
    const struct {
        const char* text;
        bool required;
        bool taxNumber;
        std::optional<QString> message;
    } cases[] = {
        {"   ", true, false, QStringLiteral("Uzupełnij Adres klienta.")},
        {"ul. Długa 2", true, false, std::nullopt},
        {"", false, true, std::nullopt},
        {"526-104-17-27", false, true, std::nullopt},
        {"526 104 17 27", false, true, std::nullopt},
        {"5261041728", false, true, nipMessage},
        {"526104172", false, true, nipMessage},
        {"52610417271", false, true, nipMessage},
        {"", true, true, QStringLiteral("Uzupełnij Adres klienta.")},
    };
    for (const auto& [text, required, taxNumber, message] : cases)
        EXPECT_EQ(textFieldError(QString::fromUtf8(text), QStringLiteral("Adres klienta"), required, taxNumber),
                  message)
            << text;
    EXPECT_EQ(requiredFieldValidator(QStringLiteral(" \t")), QStringLiteral("Uzupełnij to pole."));
    EXPECT_EQ(requiredFieldValidator(QStringLiteral("m²")), std::nullopt);
}

// Rates are whole millionths, which avoids rounding: 4,2512 becomes 4251200. The rows allow five
// digits before the decimal mark and six after it, so 123456 and 4.1234567 are refused. The whole
// text must match, so a trailing newline fails too. A well-formed zero gets a message of its own.
TEST(TestEditorFieldChecks, RateTextsInMillionths)
{
    const struct {
        const char* text;
        qint64 micros;
    } rates[] = {
        {"4,2512", 4251200}, {"4.2512", 4251200}, {"4", 4000000}, {"99999.999999", 99999999999}, {"0.000001", 1}};
    for (const auto& [text, micros] : rates)
        EXPECT_EQ(parseRateMicros(QString::fromUtf8(text)), micros) << text;

    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"0", "Kurs waluty musi być dodatni."}, {"0.000000", "Kurs waluty musi być dodatni."},
        {"123456", "Sprawdź kurs waluty."},     {"4.1234567", "Sprawdź kurs waluty."},
        {"-4.2", "Sprawdź kurs waluty."},       {"4.2\n", "Sprawdź kurs waluty."},
        {"4,2.5", "Sprawdź kurs waluty."},      {"4e-1", "Sprawdź kurs waluty."},
        {"\xd9\xa4.2", "Sprawdź kurs waluty."}, // an Arabic-Indic four is no rate digit
        {"", "Sprawdź kurs waluty."},
    };
    for (const auto& [text, message] : refused)
        EXPECT_EQ(test::thrownMessage([&] { parseRateMicros(QString::fromUtf8(text)); }), QString::fromUtf8(message))
            << text;
}

TEST(TestEditorFieldChecks, RowsReadBackTrimmedAndCarryCodeAndMode)
{
    InvoiceLineEditorRow row;
    row.texts = {QStringLiteral("  Malowanie  "), QStringLiteral("2,5"), QStringLiteral("45,5"), QStringLiteral("10"),
                 QStringLiteral(" m² ")};
    row.vat = "zw";
    row.priceMode = "gross";
    // 2,5 is stored in thousandths as 2500, 45,5 in grosze as 4550, and 10 percent in basis points
    // as 1000.
    const InvoiceLine line = row.toLine();
    EXPECT_EQ(line.name, QStringLiteral("Malowanie"));
    EXPECT_EQ(line.unit, QStringLiteral("m²"));
    EXPECT_EQ(line.quantity, 2500);
    EXPECT_EQ(line.price, 4550);
    EXPECT_EQ(line.discountBps, 1000);
    EXPECT_EQ(line.vat, QStringLiteral("zw"));
    EXPECT_EQ(line.priceMode, QStringLiteral("gross"));

    // The texts are made anew from the stored numbers, so they may differ from what was typed: the
    // discount 10 comes back as 10,0. The id is the caller's, not part of the line.
    const InvoiceLineEditorRow shown = InvoiceLineEditorRow::fromLine(line, 7);
    EXPECT_EQ(shown.id, 7);
    EXPECT_EQ(shown.texts.quantity, QStringLiteral("2,5"));
    EXPECT_EQ(shown.texts.price, QStringLiteral("45,5"));
    EXPECT_EQ(shown.texts.discount, QStringLiteral("10,0"));
    // A number text that does not read counts as 0.
    row.texts.quantity = "1 000";
    // numberFieldError refuses this same text, so the check has to run before the row is read;
    // toLine alone gives a quantity of 0 and no message.
    EXPECT_EQ(row.toLine().quantity, 0);
}

} // namespace
} // namespace tinctoria
