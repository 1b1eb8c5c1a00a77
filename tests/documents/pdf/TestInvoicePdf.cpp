// The sales-document PDF read back: its texts as a reader extracts them, its page, its faces and its transfer QR
// code decoded from the drawn page, for every kind of document.

#include "support/InvoiceFixtures.h"
#include "support/PdfReading.h"
#include "support/QrDecoding.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "documents/pdf/InvoicePdf.h"
#include "invoices/model/PaymentQrText.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <memory>

namespace tinctoria::test {
namespace {

// Builds sales documents in memory, has buildInvoicePdf turn them into PDF bytes and checks what
// can be read out of those bytes again. A test starts from a ready fixture document, changes the
// fields it is about, and passes it through the fixture's helpers, which give the text, the opened
// PDF or the QR code found on the rendered first page. The clock stands still during a test, so
// the time of the run cannot change a result. Expected texts are full phrases with their line
// breaks, and so they fix the order of the printed parts as well as their wording.
const QString payableQrText =
    QStringLiteral("1234567802|PL|61109010140000071219812874|012345|Lakiernia Kowalski i|FV/1/2025|||");

// Holds the clock at noon on 20.03.2026, which lies between the sample's issue date, 15.03.2026,
// and its due date, 29.03.2026. The helpers are static and build a new document at each call, so a
// test can change its copy without touching another's.
class TestInvoicePdf : public testing::Test {
protected:
    void SetUp() override { Clock::setFixed(*Instant::fromLocalFields(2026, 3, 20, 12)); }
    // Clears the fixed time again, since the clock is global and would otherwise stay fixed for
    // tests of other suites run in the same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    static std::unique_ptr<ReadPdf> pdfOf(const Invoice& document)
    {
        // The reader is kept on the heap and handed to the caller, who may read several pages from
        // one build. The check below is an EXPECT because ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        auto read = std::make_unique<ReadPdf>(runTask(buildInvoicePdf(document)));
        EXPECT_TRUE(read->isReady());
        return read;
    }

    // The temporary reader lives until the end of the full expression, so the text is taken before
    // the PDF is closed.
    static QString textOf(const Invoice& document) { return pdfOf(document)->text(); }

    // Issued FV/3/2026: one line of 100,00 net at 23 %, due 29.03.2026, by transfer.
    static Invoice issued(const QString& kind = QStringLiteral("invoice"))
    {
        // Starts from the shared sample and sets only what makes it an issued document. The kind
        // is a parameter because the same data serves for proformas, advances, final invoices and
        // corrections.
        Invoice document = sampleInvoice(QStringLiteral("doc-1"), kind);
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/3/2026");
        return document;
    }

    // The example of the payment code: FV/1/2025, 123,45 due to the seller "Lakiernia|Kowalski i Synowie".
    static Invoice payable()
    {
        Invoice document = issued();
        document.number = QStringLiteral("FV/1/2025");
        // The name contains the vertical bar that separates the fields of the payment code and is
        // longer than the code's name field. It thus tests both the replacing of the bar and the
        // cutting of the name.
        document.seller = partyMap("Lakiernia|Kowalski i Synowie", "ul. Fabryczna 1, 00-001 Warszawa", "1234567802");
        document.account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874");
        // Quantities are in thousandths and prices in minor units, so this is one piece at 123,45.
        // The rate of 0 makes net and gross equal, and the amount due is 123,45 as well.
        document.lines = {invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, 12345, QStringLiteral("0"))};
        return document;
    }

    // Settlements keep their lines as JSON, so the tests build them through the same conversion as
    // the model instead of writing the fields by hand.
    static Json linesJson(const QList<InvoiceLine>& lines) { return invoiceLinesToJson(lines); }

    static std::optional<QString> codeOnFirstPage(const Invoice& document)
    {
        // Decodes the picture of the page, not the data the document was built from, so the result
        // also depends on how the code was drawn. An empty result is what the tests expect where
        // no transfer code may appear.
        return decodeQr(pdfOf(document)->render(0, 200));
    }
};

TEST_F(TestInvoicePdf, PageIsA4AndOnlyThePackagedFacesAreEmbedded)
{
    // The bytes are kept in a variable because two readers need the same PDF: one for the page,
    // one for the fonts embedded in it.
    const QByteArray pdf = runTask(buildInvoicePdf(issued()));
    ReadPdf read(pdf);
    ASSERT_EQ(read.pageCount(), 1);
    // A4 is 210 × 297 mm, and 210 / 25.4 × 72 gives 595.28 points, 297 / 25.4 × 72 gives 841.89.
    // The tolerance is narrow enough to refuse a page rounded to 595 × 842 points.
    EXPECT_NEAR(read.pageSize(0).width(), 595.28, 0.005);
    EXPECT_NEAR(read.pageSize(0).height(), 841.89, 0.005);
    // The party labels are bold: without the packaged bold cut they would come out of the regular one.
    EXPECT_EQ(embeddedFontNames(pdf),
              (QSet<QString>{QStringLiteral("NotoSans-Regular"), QStringLiteral("NotoSans-Bold")}));
}

TEST_F(TestInvoicePdf, DraftSaysSoAndWaitsForItsNumber)
{
    // State and number are changed together: a draft has no number yet, and the document must
    // print a sentence in its place.
    Invoice draft = issued();
    draft.state = QStringLiteral("draft");
    draft.number.clear();
    const QString text = textOf(draft);
    // Searching the list compares whole lines. In the plain text, "SZKIC" would also be found
    // inside the longer sentence about an unissued document, and the label could vanish unnoticed.
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("SZKIC"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Numer po wystawieniu")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SZKIC — DOKUMENT NIEWYSTAWIONY")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Faktura VAT")));

    // The counterpart: the same document once issued must carry none of the draft's marks, and its
    // number follows the title on the same line.
    const QString issuedText = textOf(issued());
    EXPECT_FALSE(issuedText.contains(QStringLiteral("SZKIC")));
    EXPECT_FALSE(issuedText.contains(QStringLiteral("Numer po wystawieniu")));
    EXPECT_TRUE(issuedText.contains(QStringLiteral("Faktura VAT FV/3/2026\n")));
    EXPECT_TRUE(issuedText.contains(QStringLiteral("Tinctoria • 1/1")));
    EXPECT_TRUE(
        issuedText.contains(QStringLiteral("Potwierdzeniem przyjęcia faktury przez KSeF jest numer KSeF oraz UPO.")));
}

TEST_F(TestInvoicePdf, PlnDocumentHasNoConversionAndForeignOneHasBoth)
{
    const QString pln = textOf(issued());
    EXPECT_TRUE(pln.contains(QStringLiteral("Stawka VAT Netto PLN VAT PLN Brutto PLN\n"))) << pln.toStdString();
    // The summary's header accounts for one match. A second would mean that the conversion column
    // had slipped into a document already in PLN.
    EXPECT_EQ(pln.count(QStringLiteral("VAT PLN")), 1) << "only the summary's own VAT column";
    EXPECT_FALSE(pln.contains(QStringLiteral("VAT w PLN")));
    EXPECT_FALSE(pln.contains(QStringLiteral("Kurs NBP")));
    EXPECT_TRUE(pln.contains(QStringLiteral("23% 100,00 23,00 123,00\n")));

    // The rate is in millionths of a PLN. With VAT of 23,00 EUR, 4215300 means 4.2153 and gives
    // 96.9519, printed as 96,95, while 4000000 gives 92,00. The second row also shows that
    // trailing zeros of the rate are dropped but one decimal stays: "4.0".
    const struct {
        qint64 rate;
        const char* vatInPln;
        const char* rateText;
    } rows[] = {{4215300, "96,95", "4.2153"}, {4000000, "92,00", "4.0"}};
    for (const auto& row : rows) {
        Invoice euro = issued();
        // The currency, rate, table and date of the conversion all come from the extras. The
        // document's lines stay untouched, so the amounts in the currency are the same figures as
        // in PLN above.
        euro.extras = Json{
            {"currency", "EUR"}, {"fxRateMicros", row.rate}, {"fxTable", "051/A/NBP/2026"}, {"fxDate", "2026-03-13"}};
        const QString text = textOf(euro);
        EXPECT_TRUE(text.contains(QStringLiteral("Stawka VAT Netto EUR VAT EUR Brutto EUR VAT PLN\n")))
            << text.toStdString();
        // The converted VAT is an additional last column. The three amounts before it remain in
        // the document's currency.
        EXPECT_TRUE(text.contains(QStringLiteral("23% 100,00 23,00 123,00 ") + QString::fromLatin1(row.vatInPln)));
        EXPECT_TRUE(
            text.contains(QStringLiteral("VAT w PLN: ") + QString::fromLatin1(row.vatInPln) + QStringLiteral(" PLN")));
        EXPECT_TRUE(text.contains(QStringLiteral("Kurs NBP: ") + QString::fromLatin1(row.rateText)
                                  + QStringLiteral(" PLN / EUR · 051/A/NBP/2026 · 2026-03-13")));
        // Only the VAT is converted; the total to pay stays in EUR.
        EXPECT_TRUE(text.contains(QStringLiteral("Razem brutto: 123,00 EUR")));
    }
}

TEST_F(TestInvoicePdf, LineCellsFollowTheirPatterns)
{
    Invoice document = issued();
    // The first line is 1,5 pieces at 100,00 gross less 12,5 % (1250 hundredths of a percent):
    // 150,00 − 18,75 = 131,25, and "zw" adds no VAT, so net equals gross. The third is 1 234,56 at
    // 8 %: the VAT of 98,7648 rounds to 98,76 and the gross is 1 333,32.
    document.lines = {
        invoiceLine(QStringLiteral("Piaskowanie"), 1500, 10000, QStringLiteral("zw"), QStringLiteral("gross"), 1250),
        invoiceLine(QStringLiteral("Transport"), 2000, 5000, QStringLiteral("np")),
        invoiceLine(QStringLiteral("Malowanie"), 1000, 123456, QStringLiteral("8")),
    };
    const QString text = textOf(document);
    EXPECT_TRUE(text.contains(QStringLiteral("Piaskowanie 1,5 szt. 100,00 brutto 12,5% zw 131,25 131,25\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Transport 2 szt. 50,00 netto 0% np 100,00 100,00\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Malowanie 1 szt. 1 234,56 netto 0% 8% 1 234,56 1 333,32\n")));
    // The codes "zw" and "np" are words, not numbers, so they must not get the percent sign that
    // "8" receives.
    EXPECT_FALSE(text.contains(QStringLiteral("zw%")));
    EXPECT_FALSE(text.contains(QStringLiteral("np%")));
    // The summary: one row per rate, in the order the lines first use them.
    EXPECT_TRUE(
        text.contains(QStringLiteral("zw 131,25 0,00 131,25\nnp 100,00 0,00 100,00\n8% 1 234,56 98,76 1 333,32\n")));
}

TEST_F(TestInvoicePdf, AdvanceListsItsTransactionButCountsWhatWasReceived)
{
    Invoice advance = issued(QStringLiteral("advance"));
    // The document's own line is the money received, 300,00 gross. Its net is 300,00 / 1,23 =
    // 243,90 and its VAT the remaining 56,10, which is what the summary must show.
    advance.lines = {
        invoiceLine(QStringLiteral("Zaliczka na bramę"), 1000, 30000, QStringLiteral("23"), QStringLiteral("gross"))};
    // The ordered work is kept apart in the settlement: 1 000,00 net, thus 1 230,00 gross. The
    // table of lines prints this one, although the totals come from the advance.
    advance.settlement =
        Json{{"contractId", "pf-1"},
             {"contractNumber", "PF/1/2026"},
             {"contractLines", linesJson({invoiceLine(QStringLiteral("Brama przesuwna"), 1000, 100000)})}};
    // The payment covers the advance in full, hence nothing is left to pay. The rest of the order
    // is not counted as due.
    advance.payments.push_back(paymentEntry(QStringLiteral("p1"), 30000));
    const QString text = textOf(advance);
    EXPECT_TRUE(text.contains(QStringLiteral("Faktura zaliczkowa FV/3/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Otrzymanie wpłaty / ostatniej części: 15.03.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Transakcja: PF/1/2026\nPełna wartość zamówienia: 1 230,00 PLN\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Poniżej przedmiot zamówienia. Podsumowanie VAT i kwota dokumentu dotyczą otrzymanej zaliczki.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Brama przesuwna 1 szt. 1 000,00 netto 0% 23% 1 000,00 1 230,00")));
    // The advance's own line enters the sums but is not listed. Printed next to the order, it
    // would look like a further item.
    EXPECT_FALSE(text.contains(QStringLiteral("Zaliczka na bramę")));
    EXPECT_TRUE(text.contains(QStringLiteral("23% 243,90 56,10 300,00\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Otrzymana zaliczka brutto: 300,00 PLN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rozliczono: 300,00 PLN\nPozostało: 0,00 PLN\nStatus: Rozliczona")));
    // An advance names the day the payment was received where other documents name the day of
    // sale.
    EXPECT_FALSE(text.contains(QStringLiteral("Data sprzedaży")));
}

TEST_F(TestInvoicePdf, FinalInvoiceShowsTheWholeWorkAndTheAdvancesTakenIntoAccount)
{
    Invoice final = issued(QStringLiteral("final"));
    // The figures fit together: the work is worth 1 230,00 gross, the advance took 300,00 net or
    // 369,00 gross, and 700,00 net or 861,00 gross remains for this document.
    final.lines = {invoiceLine(QStringLiteral("Rozliczenie końcowe"), 1000, 70000)};
    final.settlement =
        Json{{"contractId", "pf-1"},
             {"contractNumber", "PF/1/2026"},
             {"contractLines", linesJson({invoiceLine(QStringLiteral("Brama przesuwna"), 1000, 100000)})},
             {"references",
              Json::array({Json{{"id", "adv-1"},
                                {"number", "FZ/1/2026"},
                                {"issueDate", "2026-03-01"},
                                {"kind", "advance"},
                                {"lines", linesJson({invoiceLine(QStringLiteral("Zaliczka"), 1000, 30000)})}}})}};
    const QString text = textOf(final);
    EXPECT_TRUE(text.contains(QStringLiteral("Poniżej pełna wartość wykonanych prac przed odliczeniem zaliczek.")));
    // The gross of the advance is worked out from the lines stored in the reference, 300,00 at 23
    // %. Its issue date is printed as it is stored, while the document's own dates are printed day
    // first.
    EXPECT_TRUE(text.contains(QStringLiteral("Uwzględniono FZ/1/2026 z 2026-03-01: 369,00 PLN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rozliczenie końcowe brutto: 861,00 PLN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Data sprzedaży: 15.03.2026")));
}

TEST_F(TestInvoicePdf, CorrectionOfAFinalInvoiceReversesTheStateBeforeIt)
{
    Invoice correction = issued(QStringLiteral("correction"));
    correction.number = QStringLiteral("FK/1/2026");
    correction.originalNumber = QStringLiteral("FV/2/2026");
    correction.originalIssueDate = QStringLiteral("2026-03-01");
    correction.reason = QStringLiteral("Rabat za opóźnienie");
    // The document's own line is the difference alone: −100,00 net, −123,00 gross. The settlement
    // below holds both states that lead to it, 1 000,00 before and 900,00 after.
    correction.lines = {invoiceLine(QStringLiteral("Korekta wartości"), 1000, -10000)};
    correction.settlement =
        Json{{"originalKind", "final"},
             {"previousCorrectionNumber", "FK/0/2026"},
             {"originalContractLines", linesJson({invoiceLine(QStringLiteral("Brama"), 1000, 100000)})},
             {"contractLines", linesJson({invoiceLine(QStringLiteral("Brama"), 1000, 90000)})},
             {"receiptChanges", Json::array({Json{{"date", "2026-03-10"}, {"amount", -12300}}})}};
    // An offset of the same amount as the difference settles the correction without money changing
    // hands.
    correction.payments.push_back(
        paymentEntry(QStringLiteral("o1"), -12300, QStringLiteral("2026-03-10"), Json{{"type", "offset"}}));
    const QString text = textOf(correction);
    EXPECT_TRUE(text.contains(QStringLiteral("Faktura korygująca FK/1/2026")));
    // The state before is printed with the sign of its price reversed and its quantity unchanged.
    // Added to the new state, it gives the difference: −1 230,00 + 1 107,00 = −123,00.
    EXPECT_TRUE(
        text.contains(QStringLiteral("Przed korektą — Brama 1 szt. -1 000,00 netto 0% 23% -1 000,00 -1 230,00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Po korekcie — Brama 1 szt. 900,00 netto 0% 23% 900,00 1 107,00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Korekta wartości")));
    // One long phrase, so the order of the notes is checked along with their wording. The day of
    // the payment change is printed day first, the original invoice's date as stored.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Korekta do faktury: FV/2/2026\nKolejna korekta — stan po FK/0/2026. Kwoty uwzględniają wcześniejsze "
        "korekty.\nPrzyczyna: Rabat za opóźnienie\nZmiana rozliczenia wpłaty z 10.03.2026: -123,00 PLN\nData "
        "faktury pierwotnej: 2026-03-01\nPozycje „Przed” odwracają wartości, „Po” przedstawiają nowe. Podsumowanie "
        "pokazuje różnicę do rozliczenia.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem brutto: -123,00 PLN")));
    // Settled by the offset alone: the sentence, and no table of payments.
    EXPECT_TRUE(text.contains(QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Data rozliczenia")));

    // The settlement is edited in a copy and put back. Without the state before, the correction of
    // a final invoice cannot list what it reverses, and the build must fail with a FormatError
    // instead of printing half of the comparison.
    Json settlement = correction.settlement;
    settlement.erase("originalContractLines");
    correction.settlement = settlement;
    EXPECT_THROW(runTask(buildInvoicePdf(correction)), FormatError);
}

TEST_F(TestInvoicePdf, CorrectionOfAnotherDocumentListsItsOwnLines)
{
    Invoice correction = issued(QStringLiteral("correction"));
    correction.originalNumber = QStringLiteral("FV/2/2026");
    correction.lines = {invoiceLine(QStringLiteral("Korekta wartości"), 1000, -10000)};
    // The settlement has contract lines but no original kind "final". The contract lines are then
    // left out and the document's own difference is listed, without the labels for before and
    // after.
    correction.settlement = Json{{"contractLines", linesJson({invoiceLine(QStringLiteral("Brama"), 1000, 90000)})}};
    const QString text = textOf(correction);
    EXPECT_TRUE(text.contains(QStringLiteral("Korekta wartości 1 szt. -100,00 netto")));
    EXPECT_FALSE(text.contains(QStringLiteral("Przed korektą")));
    EXPECT_FALSE(text.contains(QStringLiteral("Brama")));
}

TEST_F(TestInvoicePdf, PaymentsTableListsEveryEntryOnceOneMovedMoney)
{
    Invoice document = issued();
    // The four entries take the four descriptions in turn: an opening balance, an offset, a
    // payment with a note of its own, and one with neither type nor note. Two are negative, so the
    // sign is tested too.
    document.payments.push_back(
        paymentEntry(QStringLiteral("a"), 5000, QStringLiteral("2026-03-01"), Json{{"type", "opening"}}));
    document.payments.push_back(
        paymentEntry(QStringLiteral("b"), -1000, QStringLiteral("2026-03-02"), Json{{"type", "offset"}}));
    document.payments.push_back(paymentEntry(QStringLiteral("c"), 2000, QStringLiteral("2026-03-03"),
                                             Json{{"note", "Przelew z rachunku firmowego"}}));
    // The date comes with a time of day here, and only the day is printed.
    document.payments.push_back(paymentEntry(QStringLiteral("d"), -300, QStringLiteral("2026-03-04T10:15:00Z")));
    const QString text = textOf(document);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Data rozliczenia Kwota PLN Opis\n01.03.2026 50,00 Wpłata ze zlecenia — data techniczna przeniesienia\n"
        "02.03.2026 -10,00 Rozliczenie korektą (bez przepływu pieniędzy)\n03.03.2026 20,00 Przelew z rachunku "
        "firmowego\n04.03.2026 -3,00 Wpłata / zwrot\n")))
        << text.toStdString();
    // The sentence for a settlement by offset alone must not appear as soon as one entry moved
    // money; the offset then gets its own row in the table.
    EXPECT_FALSE(text.contains(QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy.")));
    // 50,00 − 10,00 + 20,00 − 3,00 = 57,00 settled, and 123,00 − 57,00 = 66,00 left.
    EXPECT_TRUE(
        text.contains(QStringLiteral("Rozliczono: 57,00 PLN\nPozostało: 66,00 PLN\nStatus: Częściowo opłacona")));
}

TEST_F(TestInvoicePdf, OverpaidAndConvertedDocumentsGetNoTransferCode)
{
    // Both documents start from the payable one, which does get a code, so its absence can only
    // come from the change made here. The payment of 173,45 against 123,45 leaves 50,00 to give
    // back.
    Invoice overpaid = payable();
    overpaid.payments.push_back(paymentEntry(QStringLiteral("p1"), 17345));
    const QString overpaidText = textOf(overpaid);
    EXPECT_TRUE(
        overpaidText.contains(QStringLiteral("Rozliczono: 173,45 PLN\nDo zwrotu: 50,00 PLN\nStatus: Do zwrotu")))
        << overpaidText.toStdString();
    EXPECT_EQ(codeOnFirstPage(overpaid), std::nullopt);

    // A converted proforma still shows its balance of 123,45, but a transfer code would invite
    // paying the same amount twice.
    Invoice converted = payable();
    converted.kind = QStringLiteral("proforma");
    converted.convertedTo = QStringLiteral("inv-9");
    converted.convertedNumber = QStringLiteral("FV/9/2026");
    const QString convertedText = textOf(converted);
    EXPECT_TRUE(convertedText.contains(QStringLiteral("Dokument informacyjny — nie jest fakturą VAT.")));
    EXPECT_TRUE(convertedText.contains(QStringLiteral("Przekształcona w FV/9/2026 — nie opłacaj ponownie.")));
    EXPECT_TRUE(convertedText.contains(
        QStringLiteral("Saldo przy przekształceniu (dalsze wpłaty na fakturze): 123,45 PLN\nStatus: Przekształcona")));
    // The caption and the drawn code are checked separately, since either could be left behind
    // without the other.
    EXPECT_FALSE(convertedText.contains(QStringLiteral("Kod do przelewu")));
    EXPECT_EQ(codeOnFirstPage(converted), std::nullopt);
    // Without the number of the new invoice the warning falls back to a sentence that needs none.
    converted.convertedNumber.clear();
    EXPECT_TRUE(
        textOf(converted).contains(QStringLiteral("Proforma przekształcona w fakturę — nie opłacaj ponownie.")));
}

TEST_F(TestInvoicePdf, TransferCodeIsReadBackFromThePage)
{
    const Invoice document = payable();
    // The text of the code is checked before the drawing, so a failure here points at the text and
    // one on the next line at the picture. In it the account loses its prefix and spaces, 123,45
    // becomes 012345, and "Lakiernia|Kowalski i Synowie" becomes "Lakiernia Kowalski i", 20
    // characters with the bar turned into a space.
    ASSERT_EQ(buildPaymentQrText(document), std::optional<QString>(payableQrText));
    EXPECT_EQ(codeOnFirstPage(document), std::optional<QString>(payableQrText));
    const QString text = textOf(document);
    EXPECT_TRUE(text.contains(QStringLiteral("Kod do przelewu: 123,45 PLN\nSprawdź dane i kwotę w banku przed "
                                             "zatwierdzeniem.\nTo kod płatności, nie kod weryfikacji KSeF.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rachunek: PL61 1090 1014 0000 0712 1981 2874")));

    // Same account and same amount due, but a cash payment: the method alone decides that no
    // transfer code is drawn.
    Invoice cash = payable();
    cash.method = QStringLiteral("Gotówka");
    EXPECT_EQ(codeOnFirstPage(cash), std::nullopt);
    EXPECT_TRUE(textOf(cash).contains(QStringLiteral("Sposób płatności: Gotówka")));
}

TEST_F(TestInvoicePdf, BilingualLabelsAndPolishSentences)
{
    Invoice draft = issued();
    draft.state = QStringLiteral("draft");
    draft.number.clear();
    // The language adds an English half to the labels. Sentences and the status stay in Polish,
    // which the list below shows with "Status: Szkic" and the sentence about the unissued
    // document.
    draft.extras = Json{{"language", "pl-en"}};
    draft.notes = QStringLiteral("Odbiór osobisty");
    const QString text = textOf(draft);
    for (const char* expected :
         {"SZKIC / DRAFT\n", "Faktura VAT / VAT invoice\n", "Data wystawienia / Issue date: 15.03.2026",
          "Data sprzedaży / Sale date: 15.03.2026", "Termin płatności / Due date: 29.03.2026", "Sprzedawca / Seller",
          "Nabywca / Buyer", "Nazwa usługi / towaru / Description",
          "Stawka VAT / VAT rate Netto PLN / Net PLN VAT PLN Brutto PLN / Gross PLN",
          "Razem brutto / Gross total: 123,00 PLN", "Rozliczono / Settled: 0,00 PLN",
          "Pozostało / Amount due: 123,00 PLN", "Status: Szkic", "Sposób płatności / Payment method: Przelew",
          "Rachunek / Bank account: ", "Uwagi / Notes: Odbiór osobisty", "SZKIC — DOKUMENT NIEWYSTAWIONY",
          "Tinctoria • 1/1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The narrow columns' headers wrap between their words.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // In the text as extracted these headers are broken over lines, so they are searched for in
    // the copy where line breaks have become spaces.
    for (const char* header : {"Ilość / Quantity", "Jm. / Unit", "Cena jedn. / tryb / Unit price / basis",
                               "Rabat / Discount", "Netto / Net", "Brutto / Gross"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(header))) << header;
    Invoice proforma = issued(QStringLiteral("proforma"));
    proforma.extras = Json{{"language", "pl-en"}};
    EXPECT_TRUE(textOf(proforma).contains(QStringLiteral("Proforma / Proforma FV/3/2026")));
    // Only "pl-en" is bilingual. With "en" the labels do not get a second half.
    proforma.extras = Json{{"language", "en"}};
    EXPECT_FALSE(textOf(proforma).contains(QStringLiteral(" / Issue date")));
}

TEST_F(TestInvoicePdf, OptionalBlocksAppearOnlyWhenSet)
{
    Invoice plain = issued();
    // Guards against labels printed with nothing behind them: the plain document leaves these
    // fields unset, and none of their captions may remain.
    const QString plainText = textOf(plain);
    for (const char* absent :
         {"Odbiorca", "mechanizm podzielonej płatności", "Zlecenie:", "Transakcja:", "Korekta do faktury",
          "Podstawa zwolnienia", "Uwagi", "Na podstawie proformy", "Dokument informacyjny"})
        EXPECT_FALSE(plainText.contains(QString::fromUtf8(absent))) << absent;

    Invoice full = issued();
    full.extras = Json{{"recipientName", "Oddział Kraków"}, {"recipientAddress", "ul. Krótka 3"}, {"mpp", true}};
    full.orderNumber = QStringLiteral("ZL/2026/0042");
    full.proformaNumber = QStringLiteral("PF/7/2026");
    full.exemption = QStringLiteral("art. 43 ust. 1 pkt 2");
    full.notes = QStringLiteral("Odbiór osobisty");
    // The empty line inside the address tests that the part after it is still printed.
    full.buyer = partyMap("Klient Sp. z o.o.", "ul. Długa 2\n\n30-001 Kraków", "6772477922");
    const QString text = textOf(full);
    for (const char* present :
         {"Odbiorca: Oddział Kraków\nul. Krótka 3", "mechanizm podzielonej płatności", "Zlecenie: ZL/2026/0042",
          "Na podstawie proformy: PF/7/2026", "Podstawa zwolnienia: art. 43 ust. 1 pkt 2", "Uwagi: Odbiór osobisty",
          "NIP: 6772477922", "30-001 Kraków"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(present))) << present << "\n" << text.toStdString();
}

TEST_F(TestInvoicePdf, LogoTakesThePlaceOfTheSellersName)
{
    QImage logo(200, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The picture is encoded in memory. The buffer writes straight into the byte array, which
    // therefore has to outlive it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    Invoice withLogo = issued();
    withLogo.extras = Json{{"logo", png.toBase64().toStdString()}};
    // The name stands in the header and among the parties; with a logo, among the parties only.
    EXPECT_EQ(textOf(issued()).count(QStringLiteral("Lakiernia Proszkowa")), 2);
    EXPECT_EQ(textOf(withLogo).count(QStringLiteral("Lakiernia Proszkowa")), 1);
    // Takes one pixel well inside the area the logo should cover. Dark blue is (0, 0, 128) in Qt,
    // so white paper fails on red and green and black text fails on blue, while the limits leave
    // room for small shifts from scaling.
    const QColor inLogo = pdfOf(withLogo)->render(0, 72).pixelColor(32 + 42, 32 + 17);
    EXPECT_GT(inLogo.blue(), 100);
    EXPECT_LT(inLogo.red() + inLogo.green(), 60);
}

TEST_F(TestInvoicePdf, LongDocumentNumbersItsPages)
{
    Invoice document = issued();
    document.lines.clear();
    // Forty lines are more than one page holds. The price grows with the index, so the last line,
    // 40 × 10,00 = 400,00, can be told from the others.
    for (int i = 1; i <= 40; ++i)
        document.lines.append(invoiceLine(QStringLiteral("Element %1").arg(i), 1000, 1000 * i));
    const auto read = pdfOf(document);
    // An ASSERT, because the loop below reads the second page and must not run if there is none.
    ASSERT_EQ(read->pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const QString text = read->pageText(page);
        EXPECT_TRUE(text.contains(QStringLiteral("Tinctoria • %1/2").arg(page + 1)));
        // The page text has to begin with the seller, title and number, which proves that the
        // heading is repeated on the second page too.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Lakiernia Proszkowa\nFaktura VAT\nFV/3/2026\n")))
            << page << text.left(300).toStdString();
    }
    // The lines table goes on with its header on the second page.
    EXPECT_TRUE(read->pageText(1).contains(QStringLiteral("Nazwa usługi / towaru Ilość Jm.")));
    EXPECT_TRUE(read->text().contains(QStringLiteral("Element 40 1 szt. 400,00 netto")));
}

TEST_F(TestInvoicePdf, DocumentsThatCannotBePrintedFail)
{
    // Each row spoils one field, and the loop applies it to a fresh issued document, so a failure
    // can be traced to that field alone. The dates cover a day that does not exist, the printed
    // form given instead of the stored one, and a thirteenth month.
    const struct {
        const char* name;
        std::function<void(Invoice&)> change;
    } formatFaults[] = {
        {"an impossible issue date", [](Invoice& d) { d.issueDate = QStringLiteral("2025-02-30"); }},
        {"a sale date that is no ISO date", [](Invoice& d) { d.saleDate = QStringLiteral("15.03.2026"); }},
        {"a payment date that is no date",
         [](Invoice& d) {
             d.payments.push_back(paymentEntry(QStringLiteral("p"), 100, QStringLiteral("2026-13-01")));
         }},
        {"a logo that is no Base64",
         [](Invoice& d) {
             d.extras = Json{{"logo", "nie*base64"}};
         }},
        {"a logo that is no image",
         [](Invoice& d) {
             // The Base64 itself is correct here, so decoding succeeds and the failure has to come
             // from reading the bytes as an image.
             d.extras = Json{{"logo", QByteArray("hello").toBase64().toStdString()}};
         }},
    };
    for (const auto& row : formatFaults) {
        Invoice document = issued();
        row.change(document);
        EXPECT_THROW(runTask(buildInvoicePdf(document)), FormatError) << row.name;
    }
    // A VAT that cannot be converted to PLN safely.
    Invoice huge = issued();
    // The VAT is 23 % of 43478260870, about 10^10 minor units, and the rate is 10^15 millionths,
    // or 10^9. The product of 10^19 exceeds the qint64 limit of about 9.22 × 10^18. The fields are
    // well formed, so the error is a StateError, not a FormatError.
    huge.lines = {invoiceLine(QStringLiteral("Hala"), 1000, 43478260870)};
    huge.extras = Json{{"currency", "EUR"}, {"fxRateMicros", 1'000'000'000'000'000}};
    EXPECT_THROW(runTask(buildInvoicePdf(huge)), StateError);
}

} // namespace
} // namespace tinctoria::test
