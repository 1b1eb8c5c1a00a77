// The own payments page of one received invoice: the prefilled dialog, the duplicate and overpayment questions, the
// form's refusals, reversals, and the mark-as-paid offer after the first load.

#include "PurchasesFixture.h"
#include "support/ThrownMessage.h"

#include "purchases/PurchasePaymentsState.h"

#include <stdexcept>
#include <tuple>

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;

namespace test_purchase_payments_page {

// The key that open() uses unless a test passes another. The CSV test expects it in the file name
// and in the exported row.
const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");

// Plays the user for the page state, without any window. The prompts take their answers from the
// members below and record what was asked, so a test sets the answers, calls a page method through
// runTask and then checks the questions and the resulting entries.
class TestPurchasePaymentsPage : public test::PurchasesFixture {
protected:
    // Each call replaces m_page, so a reference returned by an earlier call must not be used after
    // the next one.
    PurchasePaymentsState& open(bool openMarkPaid = false, const FaXmlFixture& fixture = FaXmlFixture(),
                                const QString& key = number)
    {
        PurchasePaymentsState::Inputs inputs{.payments = m_payments,
                                             .ksefNumber = key,
                                             .invoice = FaXmlInvoice::parseBytes(fixture.bytes()),
                                             .hasAccess = [this] { return m_access; },
                                             .openMarkPaid = openMarkPaid};
        // The offer is recorded before the outcome is decided, so cancelled and failed saves
        // appear in m_csvSaves too.
        inputs.saveBytesAs = [this](QStringList extensions, QByteArray bytes,
                                    QString name) -> QCoro::Task<std::optional<QString>> {
            m_csvSaves.append({extensions.join(u','), name, QString::fromUtf8(bytes)});
            // Failure is looked at before cancellation, so it wins when both flags are set, as
            // they are at the end of the CSV test.
            if (m_csvFails)
                throw std::runtime_error("disk full");
            co_return m_cancelCsv ? std::nullopt : std::optional<QString>(name);
        };
        m_page = std::make_unique<PurchasePaymentsState>(inputs);
        PurchasePaymentsState::Prompts prompts;
        // The draft is recorded even when the dialog is dismissed, which an empty m_typed stands
        // for. A typed form passes through the page's own entryFromForm, so its refusals apply
        // here as well, and it stays in m_typed: calling addEntry again submits the same form.
        prompts.askEntry = [this](PurchasePaymentDraft draft,
                                  PurchasePaymentBasis basis) -> QCoro::Task<std::optional<PurchasePaymentEntry>> {
            m_drafts.append(draft);
            if (!m_typed)
                co_return std::nullopt;
            co_return PurchasePaymentsState::entryFromForm(draft, *m_typed, basis);
        };
        // Answers duplicate and overpayment questions alike, so the recorded text is what tells
        // them apart.
        prompts.confirmExtra = [this](QString text) -> QCoro::Task<bool> {
            m_questions.append(text);
            co_return m_confirmExtra;
        };
        // An unset m_reason means the user backed out, and reverseEntry then adds no entry.
        prompts.askReversalReason = [this](PurchasePaymentEntry) -> QCoro::Task<std::optional<QString>> {
            // A copy: the member itself must survive for the next question.
            co_return std::optional<QString>(m_reason);
        };
        // The prompts must be in place before load(), because with openMarkPaid the load itself
        // opens the entry dialog.
        m_page->setPrompts(prompts);
        runTask(m_page->load());
        return *m_page;
    }

    // The dialog's form as the user leaves it: the amount typed, paid today by transfer.
    void type(const QString& amount, const QString& method = QStringLiteral("bank"))
    {
        // The date equals the one the page puts into its draft. The two empty texts are the
        // reference and the note.
        m_typed = PurchasePaymentForm{amount, method, QStringLiteral("2025-03-20"), QString(), QString()};
    }

    std::unique_ptr<PurchasePaymentsState> m_page;
    QList<PurchasePaymentDraft> m_drafts;
    QStringList m_questions;
    std::optional<PurchasePaymentForm> m_typed;
    bool m_confirmExtra = false;
    std::optional<QString> m_reason;
    // Extensions, suggested name and text of each CSV offered to the save dialog.
    QList<std::tuple<QString, QString, QString>> m_csvSaves;
    bool m_cancelCsv = false;
    bool m_csvFails = false;
};

TEST_F(TestPurchasePaymentsPage, APaymentStartsWithTheAmountDueAndSettlesTheInvoice)
{
    PurchasePaymentsState& page = open();
    EXPECT_TRUE(page.ready());
    EXPECT_FALSE(page.busy());
    EXPECT_TRUE(page.canAdd());
    EXPECT_TRUE(page.canMarkPaid());
    // The form holds exactly the amount due, so neither the duplicate nor the overpayment question
    // is expected.
    type(QStringLiteral("1230,00"));

    runTask(page.addEntry(false));

    ASSERT_EQ(m_drafts.size(), 1);
    // The draft is filled from the balance before anything is typed, with a decimal comma for the
    // user; the stored entry has a point, 1230.00.
    EXPECT_EQ(m_drafts[0].amountText, QStringLiteral("1230,00"));
    EXPECT_EQ(m_drafts[0].method, QStringLiteral("bank"));
    EXPECT_EQ(m_drafts[0].paidOn, QStringLiteral("2025-03-20"));
    EXPECT_EQ(m_drafts[0].currency, QStringLiteral("PLN"));
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(page.statusMessage(), QStringLiteral("Rozliczenie zapisane na tym urządzeniu."));
    ASSERT_EQ(page.entries().size(), 1);
    EXPECT_EQ(page.entries()[0].amount(), QStringLiteral("1230.00"));
    ASSERT_TRUE(page.balance());
    EXPECT_TRUE(page.balance()->amountDue().isZero());
    EXPECT_EQ(page.balance()->statusText(), QStringLiteral("Rozliczona"));
    // Nothing is due any more: the invoice can no longer be marked paid.
    EXPECT_FALSE(page.canMarkPaid());
}

TEST_F(TestPurchasePaymentsPage, ATwinPaymentAsksFirstUnlessTheEarlierOneWasReversed)
{
    PurchasePaymentsState& page = open();
    type(QStringLiteral("500"));
    runTask(page.addEntry(false));
    ASSERT_EQ(page.entries().size(), 1);

    // The form is still the one typed above, so amount, date and method all match the first entry.
    // m_confirmExtra is false at this point, so the answer is no and the register keeps one entry.
    runTask(page.addEntry(false));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0], QStringLiteral("Podobny wpis z tą samą kwotą, datą i sposobem już istnieje. Sprawdź, "
                                             "czy nie zapisujesz go drugi raz.\n\nDodać kolejny wpis własnego "
                                             "rejestru?"));
    EXPECT_EQ(page.entries().size(), 1);

    m_confirmExtra = true;
    runTask(page.addEntry(false));
    ASSERT_EQ(page.entries().size(), 2);
    // Only the permission that was needed is stored: 500 + 500 = 1000 stays below 1230, so the
    // overpayment flag remains false.
    EXPECT_TRUE(page.entries()[1].allowDuplicate());
    EXPECT_FALSE(page.entries()[1].allowOverpayment());

    // Both earlier ones reversed: a third twin asks nothing.
    m_reason = QStringLiteral("pomyłka");
    // Reversals are appended, so positions 0 and 1 still hold the two payments. After both
    // reversals there are four entries, and the third twin makes five, since reversed payments no
    // longer count as similar.
    runTask(page.reverseEntry(page.entries()[0]));
    runTask(page.reverseEntry(page.entries()[1]));
    m_questions.clear();
    runTask(page.addEntry(false));
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(page.entries().size(), 5);
}

TEST_F(TestPurchasePaymentsPage, APaymentBeyondTheAmountAsksAboutTheOverpayment)
{
    PurchasePaymentsState& page = open();
    // The space groups thousands: the form reads as 2000.00, which is 770.00 above the invoice's
    // 1230.00. There is no earlier entry to resemble, so the overpayment question is the only one.
    type(QStringLiteral("2 000,00"));
    m_confirmExtra = true;
    runTask(page.addEntry(false));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0], QStringLiteral("Wpis przekroczy kwotę dokumentu. Pozostanie różnica do zapłaty lub "
                                             "odzyskania.\n\nDodać kolejny wpis własnego rejestru?"));
    ASSERT_EQ(page.entries().size(), 1);
    EXPECT_TRUE(page.entries()[0].allowOverpayment());
    EXPECT_EQ(page.balance()->statusText(), QStringLiteral("Nadpłata"));
}

TEST_F(TestPurchasePaymentsPage, TheFormRefusesAmountsItCannotReadOrThatAreNotPositive)
{
    const PurchasePaymentBasis basis =
        PurchasePaymentBasis::init(QStringLiteral("1230.00"), QStringLiteral("PLN"), std::nullopt);
    const QString twoDecimals = QStringLiteral("Podaj kwotę z maksymalnie 2 miejscami po przecinku.");
    const QString positive = QStringLiteral("Podaj dodatnią kwotę.");
    // Two kinds of refusal: text that is no amount with up to two decimals, including an empty
    // one, and numbers that can be read but are zero or below. A grouping space with a decimal
    // comma is fine.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("12,345"), twoDecimals}, {QString(), twoDecimals},
        {QStringLiteral("abc"), twoDecimals},    {QStringLiteral("0"), positive},
        {QStringLiteral("-5,00"), positive},     {QStringLiteral("1 230,50"), QStringLiteral("<no error>")}};
    for (const auto& [amount, message] : cases) {
        // Names the amount in the failure output, since all the cases run through the same check.
        SCOPED_TRACE(amount.toStdString());
        const PurchasePaymentForm form{amount, QStringLiteral("cash"), QStringLiteral("2025-03-20"),
                                       QStringLiteral("  PRZ/1  "), QString()};
        const QString thrown = test::thrownMessage(
            [&] { (void)PurchasePaymentsState::entryFromForm(PurchasePaymentDraft{}, form, basis); });
        EXPECT_EQ(thrown, message);
    }
    // The leading true in the draft is what makes the entry a refund; the form has no field for
    // it. The amount is still typed as a positive number.
    const PurchasePaymentEntry entry =
        PurchasePaymentsState::entryFromForm(PurchasePaymentDraft{true},
                                             {QStringLiteral("1 230,50"), QStringLiteral("cash"),
                                              QStringLiteral("2025-03-20"), QStringLiteral("  PRZ/1  "), QString()},
                                             basis);
    EXPECT_EQ(entry.amount(), QStringLiteral("1230.50"));
    EXPECT_TRUE(entry.isRefund());
    // Spaces around the reference are trimmed before it is stored.
    EXPECT_EQ(entry.reference(), QStringLiteral("PRZ/1"));
}

TEST_F(TestPurchasePaymentsPage, AReversalNeedsThreeLettersOfReasonAndWithdrawsTheEntry)
{
    // Length is counted after trimming: the text has four characters with its spaces but only two
    // without them.
    EXPECT_EQ(test::thrownMessage([] { (void)PurchasePaymentsState::checkedReversalReason(QStringLiteral(" ab ")); }),
              QStringLiteral("Podaj przyczynę (minimum 3 znaki)."));
    EXPECT_EQ(PurchasePaymentsState::checkedReversalReason(QStringLiteral(" abc ")), QStringLiteral("abc"));

    PurchasePaymentsState& page = open();
    type(QStringLiteral("100"));
    runTask(page.addEntry(false));
    // A copy, because the page's list changes with the reversal while the id is still needed for
    // the comparisons below.
    const PurchasePaymentEntry paid = page.entries().at(0);
    // No reason is set yet, so the question counts as cancelled and the single entry stays.
    runTask(page.reverseEntry(paid));
    EXPECT_EQ(page.entries().size(), 1);

    m_reason = QStringLiteral("abc");
    runTask(page.reverseEntry(paid));
    ASSERT_EQ(page.entries().size(), 2);
    const PurchasePaymentEntry reversal = page.entries().at(1);
    EXPECT_TRUE(reversal.isReversal());
    EXPECT_EQ(reversal.reverses(), paid.id());
    EXPECT_EQ(reversal.note(), QStringLiteral("abc"));
    EXPECT_EQ(reversal.method(), QStringLiteral("other"));
    // The set holds the id of the withdrawn payment, not that of the reversal. Both remain in the
    // history, while the settled amount goes back from 100 to zero.
    EXPECT_EQ(page.reversedIds(), QSet<QString>{paid.id()});
    EXPECT_TRUE(page.balance()->settled().isZero());
}

TEST_F(TestPurchasePaymentsPage, TheMarkPaidOfferOpensOnceAfterTheFirstLoad)
{
    // Nothing is typed, so the dialog that opens during the load is dismissed. The offer counts as
    // made all the same, and the second load below does not repeat it.
    PurchasePaymentsState& page = open(true);
    ASSERT_EQ(m_drafts.size(), 1);
    EXPECT_TRUE(m_drafts[0].markPaid);
    EXPECT_FALSE(m_drafts[0].refund);
    runTask(page.load());
    EXPECT_EQ(m_drafts.size(), 1);

    // A correction to be refunded has nothing due: no offer.
    FaXmlFixture correction;
    // The three amounts have to agree: -100.00 and -23.00 give -123.00.
    correction.net = QStringLiteral("-100.00");
    correction.vat = QStringLiteral("-23.00");
    correction.gross = QStringLiteral("-123.00");
    m_drafts.clear();
    // Opened under another number, so nothing recorded for the first invoice belongs to this one.
    // Adding an entry stays possible although marking as paid does not, as money can still come
    // back.
    PurchasePaymentsState& refundPage = open(true, correction, numberOf(7));
    EXPECT_TRUE(m_drafts.isEmpty());
    EXPECT_FALSE(refundPage.canMarkPaid());
    EXPECT_TRUE(refundPage.canAdd());
}

TEST_F(TestPurchasePaymentsPage, TheHistoryCsvIsOfferedUnderTheKsefNumberWhateverTheEnvironment)
{
    PurchasePaymentsState& page = open();
    type(QStringLiteral("500"));
    runTask(page.addEntry(false));
    ASSERT_TRUE(page.canExport());

    runTask(page.exportHistoryCsv());
    ASSERT_EQ(m_csvSaves.size(), 1);
    // These names refer to the element inside the list. Later exports append to it and may move
    // its contents, so they are read only before the next export.
    const auto& [extensions, name, text] = m_csvSaves[0];
    EXPECT_EQ(extensions, QStringLiteral("csv"));
    EXPECT_EQ(name, QStringLiteral("KSeF-TEST-platnosci-") + number + QStringLiteral(".csv"));
    // The document's cells with the XML's number and amount, then its one entry.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and one row for the single entry; SkipEmptyParts drops the empty piece left by a
    // line end at the close of the text.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"PROD\";\"") + number
                                    + QStringLiteral("\";\"FV/2025/03/17\";\"PLN\";"
                                                     "\"1230.00\";\"500.00\";")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"payment\";\"500.00\"")));
    EXPECT_EQ(page.statusMessage(), QStringLiteral("Zapisano historię własnych rozliczeń."));
    EXPECT_FALSE(page.busy());

    // A cancelled and a failed save are told apart only by the status message. Neither throws out
    // of exportHistoryCsv, and the page does not stay busy after them.
    m_cancelCsv = true;
    runTask(page.exportHistoryCsv());
    EXPECT_EQ(page.statusMessage(), QStringLiteral("Anulowano zapis CSV."));
    m_csvFails = true;
    runTask(page.exportHistoryCsv());
    EXPECT_EQ(page.statusMessage(), QStringLiteral("Nie zapisano CSV."));
    EXPECT_FALSE(page.busy());
    // One successful, one cancelled and one failed save: the dialog was asked in each case.
    EXPECT_EQ(m_csvSaves.size(), 3);
}

} // namespace test_purchase_payments_page
