// The readable preview of a received invoice: what it reads from the XML (parties, VAT summary, lines, payment),
// its saves and printing with their names and outcomes, and its own mark, all without a screen.

#include "PurchasesFixture.h"

#include "purchases/PurchaseInvoicePreviewState.h"

#include <stdexcept>

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;

namespace test_purchase_invoice_preview {

// The default KSeF number for open(). Its first part is the seller's NIP and its second the issue
// date that the tests expect from the fixture, 5261041727 and 2025-03-10.
const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");

// The fixture's text with `from` replaced by `to`; the replacement must happen.
QString edited(QString text, const QString& from, const QString& to)
{
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. A missing
    // tag is therefore reported here and the test goes on with the unedited text.
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    // QString::replace changes all occurrences, so `from` has to be a tag that stands once in the
    // text, or the insertion is repeated.
    return text.replace(from, to);
}

// Runs the preview with fakes for the PDF drawing, the save dialog, the printer, the mark dialog
// and the notices. The fakes record what they were handed in lists, and the flags and m_answer
// steer what they give back, so a test sets the switches, runs one action and compares the lists.
class TestPurchaseInvoicePreview : public test::PurchasesFixture {
protected:
    // One document handed to the save dialog or the printer. A printed one has no extensions, and
    // its name is the job name.
    struct Saved {
        QStringList extensions;
        QByteArray bytes;
        QString name;
    };

    // Builds a new preview over the given XML and replaces the one held before, so a reference
    // from an earlier open() must not be used afterwards. The callbacks hold `this` and read the
    // switches when they run, so a flag or m_answer set after open() still counts. Passing
    // std::nullopt as the number stands for a document imported from a file.
    PurchaseInvoicePreviewState& open(const QString& xml, std::optional<QString> ksef = number)
    {
        // The parsed invoice and the raw bytes come from the same text. Access is given as a
        // function over m_access, so a change made in the middle of an action is seen at the next
        // question.
        PurchaseInvoicePreviewState::Inputs inputs{.invoice = FaXmlInvoice::parse(xml),
                                                   .xml = xml.toUtf8(),
                                                   .ksefNumber = std::move(ksef),
                                                   .hasAccess = [this] { return m_access; },
                                                   .invoices = m_invoices,
                                                   .payments = m_payments};
        // These lambdas are coroutines: what they capture lives in the closure and not in the
        // coroutine frame, so the closure has to outlive the task it started.
        inputs.files.buildPreviewPdf = [this](FaXmlInvoice invoice,
                                              std::optional<QString> ksefNumber) -> QCoro::Task<QByteArray> {
            // Noted before the failure switch is read, so an entry means that drawing began, not
            // that it succeeded.
            m_pdfFor.append(ksefNumber.value_or(QStringLiteral("<none>")) + u' ' + invoice.faText(u"P_2"));
            // Access goes away after drawing has begun. A check made before the drawing has passed
            // by then, so stopping the save takes a second check after it.
            if (m_loseAccessWhileDrawing)
                m_access = false;
            // Inside a coroutine the exception is kept in the task and comes out where the task is
            // awaited, not at the call.
            if (m_pdfFails)
                throw std::runtime_error("fonts");
            co_return QByteArrayLiteral("%PDF-1.7 preview");
        };
        inputs.files.saveBytesAs = [this](QStringList extensions, QByteArray bytes,
                                          QString name) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the failure and cancel switches are looked at, so a failed or
            // cancelled save still counts as one handover.
            m_saved.append({extensions, bytes, name});
            if (m_saveFails)
                throw std::runtime_error("disk full");
            // An empty result stands for a cancelled dialog. The path is made up from the
            // suggested name and no file is written.
            co_return m_cancelSave ? std::nullopt : std::optional<QString>(QStringLiteral("/tmp/") + name);
        };
        // Printing has no failure switch of its own; a print case fails through m_pdfFails, before
        // this is reached.
        inputs.files.print = [this](QByteArray pdf, QString jobName) -> QCoro::Task<bool> {
            m_printed.append({{}, pdf, jobName});
            co_return true;
        };
        m_preview = std::make_unique<PurchaseInvoicePreviewState>(std::move(inputs));
        PurchaseInvoicePreviewState::Prompts prompts;
        // Records the mark the dialog would open with and answers with m_answer, where an empty
        // one plays the user's cancel.
        prompts.editMark = [this](PurchaseInvoiceMark mark) -> QCoro::Task<std::optional<PurchaseInvoiceMark>> {
            m_markShown.append(mark);
            co_return std::optional<PurchaseInvoiceMark>(m_answer);
        };
        prompts.notify = [this](QString text) { m_notices.append(text); };
        // The prompts are set apart from the inputs, after construction, so they have to be in
        // place before a test starts an action on the returned preview.
        m_preview->setPrompts(prompts);
        return *m_preview;
    }

    std::unique_ptr<PurchaseInvoicePreviewState> m_preview;
    QList<QString> m_pdfFor;
    QList<Saved> m_saved;
    QList<Saved> m_printed;
    QStringList m_notices;
    QList<PurchaseInvoiceMark> m_markShown;
    // Empty until a test sets it, so the mark dialog is cancelled by default.
    std::optional<PurchaseInvoiceMark> m_answer;
    // Switches for the fakes. They keep their values across several open() calls in one test, so a
    // loop over cases has to set them again.
    bool m_pdfFails = false;
    bool m_saveFails = false;
    bool m_cancelSave = false;
    bool m_loseAccessWhileDrawing = false;
};

TEST_F(TestPurchaseInvoicePreview, TheHeaderPartiesAndPaymentAreReadFromTheXml)
{
    FaXmlFixture fixture;
    // A sale date two days before the issue date, so that the two dates in the `issued` line can
    // be told apart.
    QString xml = edited(fixture.text(), QStringLiteral("<P_2>"), QStringLiteral("<P_6>2025-03-08</P_6><P_2>"));
    xml = edited(xml, QStringLiteral("<FormaPlatnosci>"),
                 QStringLiteral("<RachunekBankowy><NrRB>61109010140000071219812874</NrRB></RachunekBankowy>"
                                "<FormaPlatnosci>"));
    // Adds the correction data but leaves the rest of the invoice as it was. The title is still
    // expected to be "Faktura VAT", so the two correction lines follow from their own fields.
    xml = edited(xml, QStringLiteral("<FaWiersz>"),
                 QStringLiteral("<PrzyczynaKorekty>Zwrot towaru</PrzyczynaKorekty><DaneFaKorygowanej>"
                                "<NrFaKorygowanej>FV/2025/02/03</NrFaKorygowanej></DaneFaKorygowanej><FaWiersz>"));
    // The second open() below replaces the preview behind this content, so the checks on it all
    // come before that call.
    const PurchasePreviewContent& content = open(xml).content();

    EXPECT_EQ(content.kindTitle, QStringLiteral("Faktura VAT"));
    EXPECT_EQ(content.number, QStringLiteral("FV/2025/03/17"));
    EXPECT_EQ(content.issued, QStringLiteral("Wystawiona: 2025-03-10 · Sprzedaż: 2025-03-08"));
    EXPECT_EQ(content.source, QStringLiteral("KSeF: ") + number);
    EXPECT_EQ(content.amount, QStringLiteral("1 230,00 PLN"));
    EXPECT_EQ(content.seller, QStringLiteral("Sprzedawca\nŁódź Farby Sp. z o.o.\nNIP: 5261041727\nul. Piotrkowska 10, "
                                             "90-001 Łódź, PL"));
    EXPECT_EQ(content.buyer, QStringLiteral("Nabywca\nLakiernia Testowa\nNIP: 7792389217\nul. Grunwaldzka 7, 60-783 "
                                            "Poznań, PL"));
    EXPECT_EQ(content.dueDate, QStringLiteral("Termin: 2025-03-24"));
    EXPECT_EQ(content.paymentForms, QStringLiteral("Sposób płatności na fakturze: Przelew"));
    EXPECT_EQ(content.bankAccount, QStringLiteral("Rachunek wystawcy: 61109010140000071219812874"));
    // The form "Przelew" is present, yet the status must not read as paid: a way of paying is no
    // proof of payment.
    EXPECT_EQ(content.paymentStatus, QStringLiteral("Brak potwierdzenia zapłaty w fakturze. Sama forma płatności nie "
                                                    "potwierdza zapłaty."));
    EXPECT_EQ(content.correctedInvoice, QStringLiteral("Faktura korygowana: FV/2025/02/03"));
    EXPECT_EQ(content.correctionReason, QStringLiteral("Przyczyna korekty: Zwrot towaru"));

    // The optional lines stay away when the XML has none of them.
    FaXmlFixture bare;
    bare.dueDate.reset();
    const PurchasePreviewContent& plain = open(bare.text()).content();
    EXPECT_EQ(plain.issued, QStringLiteral("Wystawiona: 2025-03-10"));
    EXPECT_EQ(plain.dueDate, std::nullopt);
    EXPECT_EQ(plain.bankAccount, std::nullopt);
    EXPECT_EQ(plain.correctedInvoice, std::nullopt);
    EXPECT_EQ(plain.correctionReason, std::nullopt);
}

TEST_F(TestPurchaseInvoicePreview, ADocumentFromAFileOffersNoMarksNorPaymentsAndIsNamedByItsNumber)
{
    FaXmlFixture fixture;
    // A slash and a space in the number, neither of which may reach the file name: "FV/1 2025"
    // becomes "FV_1_2025".
    fixture.number = QStringLiteral("FV/1 2025");
    PurchaseInvoicePreviewState& preview = open(fixture.text(), std::nullopt);

    EXPECT_EQ(preview.content().source, QStringLiteral("Import XML · pochodzenie z KSeF niezweryfikowane"));
    EXPECT_FALSE(preview.showsMark());
    EXPECT_FALSE(preview.showsPayments());
    // Without a KSeF number the call must end before the dialog is asked, even if something calls
    // it while the button is hidden.
    runTask(preview.editMark());
    EXPECT_TRUE(m_markShown.isEmpty());

    runTask(preview.saveXml());
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("faktura-otrzymana-FV_1_2025.xml"));
    EXPECT_EQ(m_saved[0].extensions, QStringList{QStringLiteral("xml")});
    // The XML goes out byte for byte as it came in.
    EXPECT_EQ(m_saved[0].bytes, fixture.bytes());
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Plik zapisany w wybranym miejscu.")});

    runTask(preview.savePdf());
    ASSERT_EQ(m_saved.size(), 2);
    EXPECT_EQ(m_saved[1].name, QStringLiteral("faktura-otrzymana-FV_1_2025.pdf"));
    EXPECT_EQ(m_pdfFor, QStringList{QStringLiteral("<none> FV/1 2025")});
}

TEST_F(TestPurchaseInvoicePreview, TheVatSummaryAndTheLinesAreShownAsTheXmlWritesThem)
{
    FaXmlFixture fixture;
    fixture.currency = QStringLiteral("EUR");
    // P_14_1W carries the VAT in PLN on an invoice in EUR. With 52.90 beside a VAT of 230.00 EUR,
    // a swapped currency or a copied amount would show.
    QString xml = edited(fixture.text(), QStringLiteral("<P_15>"), QStringLiteral("<P_14_1W>52.90</P_14_1W><P_15>"));
    // The second line gives gross values (P_9B, P_11A) and has neither a net value nor a rate, so
    // the preview must pick the other price label and leave the gaps visible. StanPrzed set to 1
    // marks a line as it stood before a correction.
    xml = edited(xml, QStringLiteral("</FaWiersz>"),
                 QStringLiteral("</FaWiersz><FaWiersz><NrWierszaFa>2</NrWierszaFa><P_7>Transport</P_7><P_8A>usł."
                                "</P_8A><P_8B>1</P_8B><P_9B>123</P_9B><P_11A>123</P_11A><StanPrzed>1</StanPrzed>"
                                "</FaWiersz>"));
    const PurchasePreviewContent& content = open(xml).content();

    EXPECT_EQ(content.linesTitle, QStringLiteral("Pozycje faktury · 2"));
    // Amounts get two decimals, a comma and grouped thousands. The third keeps PLN although the
    // invoice is in EUR.
    const QList<PurchasePreviewPair> summary{
        {QStringLiteral("Wartość sprzedaży — stawka podstawowa"), QStringLiteral("1 000,00 EUR")},
        {QStringLiteral("VAT — stawka podstawowa"), QStringLiteral("230,00 EUR")},
        {QStringLiteral("VAT — stawka podstawowa (w PLN)"), QStringLiteral("52,90 PLN")},
    };
    EXPECT_EQ(content.vatSummary, summary);
    ASSERT_EQ(content.vatDetails.size(), 3);
    // The details repeat the value and add the XML field it came from, here P_14_1W.
    EXPECT_EQ(content.vatDetails[2].value, QStringLiteral("52,90 PLN · P_14_1W"));
    EXPECT_EQ(content.linesNote,
              QStringLiteral("Wartości z dokumentu — bez przeliczania. „—” oznacza brak danego pola."));

    ASSERT_EQ(content.lines.size(), 2);
    EXPECT_EQ(content.lines[0].title, QStringLiteral("1. Farba proszkowa RAL 9005"));
    // A missing amount keeps its currency, "— EUR", while a missing rate is a bare dash. The gross
    // of this line is not worked out from 1 000,00 and 23.
    const QList<PurchasePreviewPair> first{
        {QStringLiteral("Ilość"), QStringLiteral("20 kg")},
        {QStringLiteral("Cena netto / j.m."), QStringLiteral("50,00")},
        {QStringLiteral("Netto"), QStringLiteral("1 000,00 EUR")},
        {QStringLiteral("Brutto"), QStringLiteral("— EUR")},
        {QStringLiteral("Stawka VAT"), QStringLiteral("23")},
    };
    EXPECT_EQ(content.lines[0].pairs, first);
    EXPECT_EQ(content.lines[1].title, QStringLiteral("2. Transport · stan przed korektą"));
    // The "123" of the XML is shown as "123,00", but the quantity "1" gets no decimals. The net
    // value stays a dash and is not derived from the gross one.
    const QList<PurchasePreviewPair> second{
        {QStringLiteral("Ilość"), QStringLiteral("1 usł.")},
        {QStringLiteral("Cena brutto / j.m."), QStringLiteral("123,00")},
        {QStringLiteral("Netto"), QStringLiteral("— EUR")},
        {QStringLiteral("Brutto"), QStringLiteral("123,00 EUR")},
        {QStringLiteral("Stawka VAT"), QStringLiteral("—")},
    };
    EXPECT_EQ(content.lines[1].pairs, second);
}

TEST_F(TestPurchaseInvoicePreview, ADocumentWithoutLinesSaysWhereTheDataMayBe)
{
    QString xml = FaXmlFixture().text();
    const qsizetype start = xml.indexOf(QStringLiteral("<FaWiersz>"));
    // indexOf gives where the closing tag starts, so its length is added to cut the tag away too;
    // a leftover half would break the XML.
    const qsizetype end = xml.indexOf(QStringLiteral("</FaWiersz>")) + int(qstrlen("</FaWiersz>"));
    // indexOf returns -1 for a missing tag, and this stops the test before remove() works with
    // such a position.
    ASSERT_GT(start, 0);
    xml.remove(start, end - start);
    const PurchasePreviewContent& content = open(xml).content();

    EXPECT_EQ(content.linesTitle, QStringLiteral("Pozycje faktury · 0"));
    EXPECT_TRUE(content.lines.isEmpty());
    EXPECT_EQ(content.linesNote,
              QStringLiteral("Brak pozycji FaWiersz. Dane zamówienia lub rozliczenia mogą być w pełnym XML."));
    // The net value and the VAT remain, so the summary does not depend on the invoice having
    // lines.
    EXPECT_EQ(content.vatSummary.size(), 2);
}

TEST_F(TestPurchaseInvoicePreview, SavingAndPrintingEndWithTheirNoticeOrTheFailureText)
{
    const QString failure = QStringLiteral("Nie zapisano dokumentu. Spróbuj ponownie lub zapisz XML.");
    const QString pdfName = QStringLiteral("faktura-otrzymana-") + number + QStringLiteral(".pdf");
    // One run of an action: which switches are on, then the error text and the notices it must
    // leave.
    struct Case {
        const char* name;
        bool print;
        bool pdfFails;
        bool saveFails;
        bool cancel;
        std::optional<QString> error;
        QStringList notices;
    };
    // Success and cancelling end in a notice, a failure in the error text with no notice. A
    // finished print leaves neither.
    const QList<Case> cases{
        {"saved", false, false, false, false, {}, {QStringLiteral("Plik zapisany w wybranym miejscu.")}},
        {"dialog cancelled", false, false, false, true, {}, {QStringLiteral("Anulowano zapis.")}},
        {"drawing fails", false, true, false, false, failure, {}},
        {"writing fails", false, false, true, false, failure, {}},
        {"printed", true, false, false, false, {}, {}},
        {"printing without a PDF", true, true, false, false, failure, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so what the previous case recorded has to go
        // before the next one runs.
        m_saved.clear();
        m_printed.clear();
        m_notices.clear();
        m_pdfFails = c.pdfFails;
        m_saveFails = c.saveFails;
        m_cancelSave = c.cancel;
        // A new preview for each case, so an error text left by the case before cannot be mistaken
        // for this one's.
        PurchaseInvoicePreviewState& preview = open(FaXmlFixture().text());

        // The conditional evaluates one branch, so a single action is started per case.
        runTask(c.print ? preview.print() : preview.savePdf());

        EXPECT_EQ(preview.errorText(), c.error);
        EXPECT_EQ(m_notices, c.notices);
        // The busy state must end after a failure as well, or the preview would stay locked for
        // the retry that the failure text suggests.
        EXPECT_FALSE(preview.busy());
        const QList<Saved>& handed = c.print ? m_printed : m_saved;
        // Nothing is handed on when the drawing fails. In the "writing fails" and "dialog
        // cancelled" cases the count is still 1, since the fake records first. The assertion also
        // guards the index below.
        ASSERT_EQ(handed.size(), c.pdfFails ? 0 : 1);
        if (!c.pdfFails) {
            EXPECT_EQ(handed[0].name, pdfName);
            EXPECT_EQ(handed[0].bytes, QByteArrayLiteral("%PDF-1.7 preview"));
        }
    }
}

TEST_F(TestPurchaseInvoicePreview, AccessLostWhileThePdfIsDrawnSavesNothing)
{
    m_loseAccessWhileDrawing = true;
    PurchaseInvoicePreviewState& preview = open(FaXmlFixture().text());

    runTask(preview.savePdf());

    // The drawing did run once, so the save was stopped after it and not at the start.
    EXPECT_EQ(m_pdfFor.size(), 1);
    EXPECT_TRUE(m_saved.isEmpty());
    EXPECT_TRUE(m_notices.isEmpty());
    // Lost access ends the action silently: no save, no notice and no error text.
    EXPECT_EQ(preview.errorText(), std::nullopt);
    EXPECT_FALSE(preview.busy());
    // Without access nothing starts at all.
    runTask(preview.saveXml());
    EXPECT_TRUE(m_saved.isEmpty());
}

TEST_F(TestPurchaseInvoicePreview, TheMarkDialogStartsFromTheStoredMarkAndStoresTheAnswer)
{
    // The mark is kept per stored invoice, so the row has to be in the store before the preview
    // can offer and save one.
    put({row(number, QStringLiteral("2025-03-10"), QStringLiteral("1230.00"))});
    PurchaseInvoicePreviewState& preview = open(FaXmlFixture().text());
    EXPECT_TRUE(preview.showsMark());
    EXPECT_TRUE(preview.showsPayments());
    // With no mark stored yet, the preview shows the default: unread, in review, without a note.
    EXPECT_EQ(preview.mark(), (PurchaseInvoiceMark{false, PurchaseStatus::review, QString()}));

    // "Anuluj": nothing stored, no notice.
    runTask(preview.editMark());
    ASSERT_EQ(m_markShown.size(), 1);
    EXPECT_FALSE(m_invoices->hasMark(number));
    EXPECT_TRUE(m_notices.isEmpty());

    m_answer = PurchaseInvoiceMark{true, PurchaseStatus::accountant, QStringLiteral("do marca")};
    runTask(preview.editMark());
    // The answer must be in the store and in the preview that is still open, without opening it
    // again.
    EXPECT_EQ(m_invoices->markOf(number), *m_answer);
    EXPECT_EQ(preview.mark(), *m_answer);
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Zapisano własne oznaczenie.")});
    EXPECT_FALSE(preview.busy());

    runTask(preview.editMark());
    ASSERT_EQ(m_markShown.size(), 3);
    // The first two dialogs began from the default mark. The third, at index 2, must begin from
    // the answer stored by the second.
    EXPECT_EQ(m_markShown[2], *m_answer);
}

TEST_F(TestPurchaseInvoicePreview, AMarkStoredOverAConflictSaysSo)
{
    put({row(number, QStringLiteral("2025-03-10"), QStringLiteral("1230.00"))});
    // The conflict is between "accepted" and "disputed". The answer below uses a third status, so
    // the check cannot pass by finding one of those two.
    seedConflict(number, {true, PurchaseStatus::accepted, QString()}, {{true, PurchaseStatus::disputed, QString()}, 7},
                 3);
    PurchaseInvoicePreviewState& preview = open(FaXmlFixture().text());
    m_answer = PurchaseInvoiceMark{true, PurchaseStatus::accountant, QString()};

    runTask(preview.editMark());

    EXPECT_EQ(m_invoices->markOf(number).status, PurchaseStatus::accountant);
    // Comparing the whole list shows that the conflict text replaces the usual "saved" notice and
    // does not follow it.
    EXPECT_EQ(m_notices,
              QStringList{QStringLiteral("Zapisano lokalnie. Konflikt wersji — wróć do listy i porównaj oznaczenia.")});
}

} // namespace test_purchase_invoice_preview
