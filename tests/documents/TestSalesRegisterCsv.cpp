/*
 * Checks the semicolon-separated sales register that buildSalesRegisterCsv makes from a list of
 * invoices. The tests build documents from sampleInvoice, mark them as issued, and compare the
 * resulting text row by row. rowsOf stands between the two: it checks the byte-order mark, header
 * and final line end, then hands back the data rows alone. Covered are the amounts and exchange
 * rates, which documents are left out, and how texts that a spreadsheet would take for formulas
 * are written.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "documents/SalesRegisterCsv.h"

using namespace tinctoria;
using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

namespace test_sales_register_csv {

// The 18 column titles, quoted like the data cells and ended by CR LF. Tests rely on this order
// when they pick a cell by its index.
const QString header = QStringLiteral(
    "\"Numer\";\"Rodzaj\";\"Wystawiono\";\"Sprzedaż\";\"Termin\";\"Sposób płatności\";\"Klient\";\"NIP\";"
    "\"Zlecenie\";\"Netto w walucie dokumentu\";\"VAT w walucie dokumentu\";\"Brutto w walucie dokumentu\";"
    "\"Rozliczono w walucie dokumentu\";\"Pozostało w walucie dokumentu\";\"Korekta do\";\"Waluta\";"
    "\"Kurs do PLN\";\"VAT PLN\"\r\n");

// The sample counts as a draft until its state is set, and a draft never reaches the register.
Invoice issued(const QString& number, const QString& kind = QStringLiteral("invoice"))
{
    Invoice document = sampleInvoice(number, kind);
    document.state = QStringLiteral("issued");
    document.number = number;
    return document;
}

// The data rows of the file, the byte-order mark and the header checked on the way.
QStringList rowsOf(const QString& csv)
{
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(csv.startsWith(QChar(0xFEFF) + header));
    EXPECT_TRUE(csv.endsWith(QStringLiteral("\r\n")));
    // The 1 skips the byte-order mark, a single UTF-16 unit. Since the file ends with CR LF, the
    // split leaves an empty piece at the end, which is removed; a file with the header alone gives
    // an empty list.
    QStringList rows = csv.mid(1 + header.size()).split(QStringLiteral("\r\n"));
    rows.removeLast();
    return rows;
}

TEST(TestSalesRegisterCsv, AnEmptySelectionIsTheHeaderAlone)
{
    const QString csv = buildSalesRegisterCsv({});
    EXPECT_EQ(csv, QChar(0xFEFF) + header);
    EXPECT_TRUE(csv.toUtf8().startsWith("\xEF\xBB\xBF\"Numer\""));
}

TEST(TestSalesRegisterCsv, WritesEachIssuedDocumentWithItsMoneyAsNumbers)
{
    Invoice pln = issued(QStringLiteral("FV/1/2026"));
    pln.orderNumber = QStringLiteral("ZL/2026/0142");
    pln.buyer = test::partyMap("Auto-Felgi Nowak", "ul. Długa 2", "1234567802");
    // Quantities are in thousandths and prices in hundredths: 2000 at 615 is 2 × 6,15 = 12,30. VAT
    // is 23,00 + 0,98 = 23,98, gross 112,30 + 23,98 = 136,28, and 86,28 remains after the payment.
    pln.lines = {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000),
                 invoiceLine(QStringLiteral("Transport"), 2000, 615, QStringLiteral("8"))};
    pln.payments.push_back(paymentEntry(QStringLiteral("p1"), 5000));

    Invoice eur = issued(QStringLiteral("FV/2/2026"));
    eur.dueDate.clear();
    eur.lines = {invoiceLine(QStringLiteral("Felgi"), 4000, 2500)};
    // The rate is in millionths: 4215300 is 4,2153, and 23,00 × 4,2153 = 96,9519, rounded to
    // 96,95.
    eur.extras = Json{{"currency", "EUR"}, {"fxRateMicros", 4215300}};

    Invoice noRate = issued(QStringLiteral("FV/3/2026"));
    // A foreign currency without a rate keeps its row, with 0.0 for both the rate and the VAT in
    // PLN, rather than being counted at 1.0.
    noRate.extras = Json{{"currency", "USD"}};

    Invoice correction = issued(QStringLiteral("FK/1/2026"), QStringLiteral("correction"));
    correction.originalNumber = QStringLiteral("FV/1/2026");
    correction.lines = {invoiceLine(QStringLiteral("Rabat"), 1000, -10000)};

    const QStringList rows = rowsOf(buildSalesRegisterCsv({pln, eur, noRate, correction}));
    // 100,00 at 23 % and 12,30 at 8 % (0,984 of VAT, rounded on its own line), 50,00 paid.
    const QStringList expected = {
        QStringLiteral("\"FV/1/2026\";\"Faktura VAT\";\"2026-03-15\";\"2026-03-15\";\"2026-03-29\";\"Przelew\";"
                       "\"Auto-Felgi Nowak\";\"1234567802\";\"ZL/2026/0142\";\"112.3\";\"23.98\";\"136.28\";\"50.0\";"
                       "\"86.28\";\"\";\"PLN\";\"1.0\";\"23.98\""),
        // 100,00 EUR at 23 %: 23,00 EUR of VAT, 96,95 PLN at 4,2153.
        QStringLiteral("\"FV/2/2026\";\"Faktura VAT\";\"2026-03-15\";\"2026-03-15\";\"\";\"Przelew\";"
                       "\"Klient Sp. z o.o.\";\"\";\"\";\"100.0\";\"23.0\";\"123.0\";\"0.0\";\"123.0\";\"\";\"EUR\";"
                       "\"4.2153\";\"96.95\""),
        QStringLiteral("\"FV/3/2026\";\"Faktura VAT\";\"2026-03-15\";\"2026-03-15\";\"2026-03-29\";\"Przelew\";"
                       "\"Klient Sp. z o.o.\";\"\";\"\";\"100.0\";\"23.0\";\"123.0\";\"0.0\";\"123.0\";\"\";\"USD\";"
                       "\"0.0\";\"0.0\""),
        // Negative amounts stay numbers: no apostrophe.
        QStringLiteral("\"FK/1/2026\";\"Faktura korygująca\";\"2026-03-15\";\"2026-03-15\";\"2026-03-29\";"
                       "\"Przelew\";\"Klient Sp. z o.o.\";\"\";\"\";\"-100.0\";\"-23.0\";\"-123.0\";\"0.0\";"
                       "\"-123.0\";\"FV/1/2026\";\"PLN\";\"1.0\";\"-23.0\""),
    };
    EXPECT_EQ(rows, expected);
}

TEST(TestSalesRegisterCsv, LeavesOutProformasAndDrafts)
{
    Invoice draft = sampleInvoice(QStringLiteral("d1"));
    // Issued, so it is its kind that keeps it out, while the draft above is kept out by its state.
    Invoice proforma = issued(QStringLiteral("PRO/1/2026"), QStringLiteral("proforma"));
    Invoice advance = issued(QStringLiteral("FZ/1/2026"), QStringLiteral("advance"));
    Invoice final = issued(QStringLiteral("FK/9/2026"), QStringLiteral("final"));
    const QStringList rows = rowsOf(buildSalesRegisterCsv({draft, proforma, advance, final}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("\"FZ/1/2026\";\"Faktura zaliczkowa\";")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("\"FK/9/2026\";\"Faktura końcowa\";")));
}

TEST(TestSalesRegisterCsv, GuardsTextsThatStartLikeFormulas)
{
    // Blanks at the start are passed over when looking for a formula sign, so " -Nowak" gets the
    // apostrophe in front of its blank. A tab before a plain letter gets none. Quotes inside the
    // text are doubled as in any other cell.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"@Ala", u"\"'@Ala\""},       {"\tAla", u"\"\tAla\""}, {"=HYPERLINK(\"x\")", u"\"'=HYPERLINK(\"\"x\"\")\""},
        {" -Nowak", u"\"' -Nowak\""}, {"Nowak", u"\"Nowak\""},
    };
    for (const auto& [name, cell] : cases) {
        Invoice document = issued(QStringLiteral("FV/1/2026"));
        document.buyer = test::partyMap(name, "", "");
        // Splitting at each semicolon works because no name here contains one. value(0) gives an
        // empty text if no row was written, so the size check below fails instead of the index
        // going out of range.
        const QStringList cells = rowsOf(buildSalesRegisterCsv({document})).value(0).split(u';');
        ASSERT_GE(cells.size(), 7);
        // Index 6 is the "Klient" column.
        EXPECT_EQ(cells[6], QString::fromUtf16(cell)) << name;
    }
}

} // namespace test_sales_register_csv
