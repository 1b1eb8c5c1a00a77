// The transfer QR code's text: which documents get one, and each field as the banks read it.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/PaymentQrText.h"

#include <functional>

namespace tinctoria::test {
namespace {

// FV/1/2025, issued, 123,45 PLN due by transfer to a valid account of a seller with a valid NIP.
Invoice payable()
{
    // Everything a code needs is in place here, so a test can change one detail and put the result
    // down to it. The seller's name deliberately contains the field separator and is too long. The
    // line has VAT rate 0, so the amount due is exactly its price, 12345.
    Invoice document = sampleInvoice(QStringLiteral("qr"));
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/1/2025");
    document.seller = partyMap("Lakiernia|Kowalski i Synowie", "ul. Fabryczna 1, 00-001 Warszawa", "1234567802");
    document.account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874");
    document.lines = {invoiceLine(QStringLiteral("Malowanie"), 1000, 12345, QStringLiteral("0"))};
    return document;
}

// Starts from a new document at each call, so no row of the tables below sees the changes of
// another.
Invoice changed(const std::function<void(Invoice&)>& change)
{
    Invoice document = payable();
    change(document);
    return document;
}

TEST(TestPaymentQrText, FieldsOfAPayableInvoice)
{
    // The separator in the name becomes a blank, and the name is then cut to 20 characters. The
    // amount is padded to six digits, 12345 to 012345. Three empty fields at the end bring the
    // code to nine.
    EXPECT_EQ(buildPaymentQrText(payable()),
              std::optional<QString>(
                  QStringLiteral("1234567802|PL|61109010140000071219812874|012345|Lakiernia Kowalski i|FV/1/2025|||")));
}

TEST(TestPaymentQrText, DocumentsWithoutACode)
{
    // Each row spoils one thing in a document that otherwise gets a code. The changed NIP fails
    // because the weighted sum of its first nine digits is 167, which leaves 2 modulo 11, while
    // its last digit is now 3. Hyphens rule out an account, although they are accepted in a NIP.
    const struct {
        const char* name;
        std::function<void(Invoice&)> change;
    } rows[] = {
        {"paid in cash", [](Invoice& d) { d.method = QStringLiteral("Gotówka"); }},
        {"split payment", [](Invoice& d) { d.extras["mpp"] = true; }},
        {"paid in full", [](Invoice& d) { d.payments.push_back(paymentEntry(QStringLiteral("p"), 12345)); }},
        {"overpaid", [](Invoice& d) { d.payments.push_back(paymentEntry(QStringLiteral("p"), 20000)); }},
        {"a draft", [](Invoice& d) { d.state = QStringLiteral("draft"); }},
        {"in EUR", [](Invoice& d) { d.extras["currency"] = "EUR"; }},
        {"converted into an invoice", [](Invoice& d) { d.convertedTo = QStringLiteral("other-id"); }},
        {"without a number", [](Invoice& d) { d.number.clear(); }},
        {"100 000 000,00 due",
         [](Invoice& d) {
             // The first amount with eleven digits. One hundredth less still gets a code, as the
             // largest amount in the table further down shows.
             d.lines = {invoiceLine(QStringLiteral("Hala"), 1000, 10'000'000'000, QStringLiteral("0"))};
         }},
        {"an account with one digit changed",
         [](Invoice& d) { d.account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2875"); }},
        {"an account of 25 digits", [](Invoice& d) { d.account = QStringLiteral("6110901014000007121981287"); }},
        {"an account written with hyphens",
         [](Invoice& d) { d.account = QStringLiteral("61-1090-1014-0000-0712-1981-2874"); }},
        {"a seller NIP that fails its check", [](Invoice& d) { d.seller["nip"] = "1234567803"; }},
        {"a seller without a NIP", [](Invoice& d) { d.seller.erase("nip"); }},
    };
    for (const auto& row : rows)
        EXPECT_EQ(buildPaymentQrText(changed(row.change)), std::nullopt) << row.name;
}

// The field of the code that `change` leads to: 0 the NIP, 2 the account, 3 the amount, 4 the name, 5 the number.
QString fieldOf(const std::function<void(Invoice&)>& change, int field)
{
    const std::optional<QString> text = buildPaymentQrText(changed(change));
    // A marker that matches no expected value, so a row that loses its code fails its comparison
    // instead of reading an empty optional.
    if (!text)
        return QStringLiteral("<none>");
    const QStringList fields = text->split(QLatin1Char('|'));
    // Checked for each row, because a separator left in the name or the number would add a tenth
    // field and shift those behind it.
    EXPECT_EQ(fields.size(), 9) << text->toStdString();
    return fields.value(field);
}

TEST(TestPaymentQrText, FieldsAsTheBanksReadThem)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // Blanks around the name go before the cut, so the cut itself may leave one at the end: the 25
    // characters of "Lakiernia Proszkowa Orzeł" become "Lakiernia Proszkowa ". A carriage return
    // and a line feed turn into one blank each, hence two. After a payment of 12000 out of 12345,
    // 345 is due, written 000345.
    const struct {
        const char* name;
        std::function<void(Invoice&)> change;
        int field;
        QString expected;
    } rows[] = {
        {"the largest amount below the limit",
         [](Invoice& d) { d.lines = {invoiceLine(QStringLiteral("Hala"), 1000, 9'999'999'999, QStringLiteral("0"))}; },
         3, QStringLiteral("9999999999")},
        {"seven digits are not padded",
         [](Invoice& d) { d.lines = {invoiceLine(QStringLiteral("Brama"), 1000, 1'234'567, QStringLiteral("0"))}; }, 3,
         QStringLiteral("1234567")},
        {"what is still due after a payment",
         [](Invoice& d) { d.payments.push_back(paymentEntry(QStringLiteral("p"), 12000)); }, 3,
         QStringLiteral("000345")},
        {"a name of 25 characters is cut to 20", [](Invoice& d) { d.seller["name"] = "Lakiernia Proszkowa Orzeł"; }, 4,
         QStringLiteral("Lakiernia Proszkowa ")},
        {"line breaks become spaces", [](Invoice& d) { d.seller["name"] = "Lakiernia\r\nNowak"; }, 4,
         QStringLiteral("Lakiernia  Nowak")},
        {"blanks around the name go first", [](Invoice& d) { d.seller["name"] = "  Lakiernia  "; }, 4,
         QStringLiteral("Lakiernia")},
        {"a character beyond the first plane stays whole",
         [emoji](Invoice& d) {
             // 18 letters and two emoji make 20 characters but 22 UTF-16 units. Cutting at 20
             // units would drop the second emoji, so the length has to be counted in whole
             // characters.
             d.seller["name"] =
                 json::utf8(QStringLiteral("Lakiernia Proszkow") + emoji + emoji + QStringLiteral("xyz"));
         },
         4, QStringLiteral("Lakiernia Proszkow") + emoji + emoji},
        {"the number is cut to 32 characters",
         [](Invoice& d) { d.number = QStringLiteral("FV/2025/ABCDEFGHIJKLMNOPQRSTUVWXYZ/1"); }, 5,
         QStringLiteral("FV/2025/ABCDEFGHIJKLMNOPQRSTUVWX")},
        {"a separator in the number", [](Invoice& d) { d.number = QStringLiteral("FV|1"); }, 5, QStringLiteral("FV 1")},
        {"the account in lower case with blanks",
         [](Invoice& d) { d.account = QStringLiteral(" pl 6110 9010 1400 0007 1219 8128 74 "); }, 2,
         QStringLiteral("61109010140000071219812874")},
        {"the account without its country",
         [](Invoice& d) { d.account = QStringLiteral("61109010140000071219812874"); }, 2,
         QStringLiteral("61109010140000071219812874")},
        {"a NIP with hyphens and blanks", [](Invoice& d) { d.seller["nip"] = "123-456-78 02"; }, 0,
         QStringLiteral("1234567802")},
        {"a NIP with its country code is read as its digits", [](Invoice& d) { d.seller["nip"] = "PL1234567802"; }, 0,
         QStringLiteral("1234567802")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fieldOf(row.change, row.field), row.expected) << row.name;
}

} // namespace
} // namespace tinctoria::test
