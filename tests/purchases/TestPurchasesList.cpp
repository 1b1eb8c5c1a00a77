/*
 * Checks the list of received invoices: which stored rows are shown, in what order, and how they
 * are summed and labelled. Rows go into the invoice store, archived XML adds payment terms, and
 * own payments go into the register; the state combines the three whenever it is asked, so changes
 * made after opening are seen. The free functions for summing and folding text are tested first,
 * without the fixture.
 */
#include "PurchasesFixture.h"

#include "base/Formatting.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchaseSearchText.h"

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;

namespace test_purchases_list {

class TestPurchasesList : public test::PurchasesFixture {};

// Sums are kept as text with at least two decimals, and with more when an input has more: 0.125 +
// 1 is 1.125. One unreadable text voids the whole sum instead of being skipped. The long cases
// show that 30 whole digits are accepted and 31 are not, and that a carry may still make the
// result longer than its inputs.
TEST(TestPurchasesSums, SumsDecimalTextsExactly)
{
    const std::pair<QList<QString>, std::optional<QString>> cases[] = {
        {{}, QStringLiteral("0.00")},
        {{QStringLiteral("100.5"), QStringLiteral("-20")}, QStringLiteral("80.50")},
        {{QStringLiteral("0.125"), QStringLiteral("1")}, QStringLiteral("1.125")},
        {{QStringLiteral("-0.5")}, QStringLiteral("-0.50")},
        {{QStringLiteral("999999999999999999999999999999.9999999999"), QStringLiteral("0.0000000001")},
         QStringLiteral("1000000000000000000000000000000.0000000000")},
        {{QStringLiteral("100.5"), QStringLiteral("1 000,00")}, std::nullopt},
        {{QStringLiteral("1e3")}, std::nullopt},
        {{QStringLiteral("1.")}, std::nullopt},
        {{QString()}, std::nullopt},
        {{QStringLiteral("1234567890123456789012345678901")}, std::nullopt},
    };
    for (const auto& [texts, sum] : cases)
        EXPECT_EQ(sumDecimalTexts(texts), sum) << texts.join(u';').toStdString();
}

TEST(TestPurchasesSearch, FoldsPolishLettersAfterLowerCasing)
{
    // The letter ł needs a mapping of its own, because Unicode does not decompose it into l and a
    // mark as it does ó or ż. The outer spaces are dropped as well.
    EXPECT_EQ(foldDiacritics(QStringLiteral("  ŁÓDŹ Żółć Ąę  ")), QStringLiteral("lodz zolc ae"));
    EXPECT_EQ(foldDiacritics(QStringLiteral("ĆŃŚ")), QStringLiteral("cns"));
}

TEST_F(TestPurchasesList, ShowsTheStoredRowsOfThePeriodNewestFirst)
{
    // The rows probe the date limits: inside the month, on its first day with a time attached, on
    // the last day before it, empty, and not a date at all.
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("10")),
         row(numberOf(2), QStringLiteral("2025-03-20"), QStringLiteral("10")),
         row(numberOf(3), QStringLiteral("2025-02-28"), QStringLiteral("10")),
         row(numberOf(4), QString(), QStringLiteral("10")),
         row(numberOf(5), QStringLiteral("2025-03-01T08:00:00"), QStringLiteral("10")),
         row(numberOf(6), QStringLiteral("wczoraj"), QStringLiteral("10"))});
    PurchasesState& state = openState();
    // This month: the last day's own date text is in, the day before the period and unreadable dates are not.
    EXPECT_EQ(visibleNumbers(), (QStringList{numberOf(2), numberOf(1), numberOf(5)}));
    // Two months start on 1 February, which brings in the row of 28 February. The rows without a
    // readable date stay out of the wider period too.
    state.selectMonths(2);
    EXPECT_EQ(visibleNumbers(), (QStringList{numberOf(2), numberOf(1), numberOf(5), numberOf(3)}));
}

TEST_F(TestPurchasesList, SearchesFoldedPiecesInNumberSellerNipAndKsefNumber)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("10"), QStringLiteral("PLN"),
             QStringLiteral("Łódź Farby"), QStringLiteral("FV/2025/12")),
         row(numberOf(2), QStringLiteral("2025-03-05"), QStringLiteral("10"), QStringLiteral("PLN"),
             QStringLiteral("Łódź Farby"), QStringLiteral("R/7")),
         row(numberOf(3), QStringLiteral("2025-03-05"), QStringLiteral("10"), QStringLiteral("PLN"),
             QStringLiteral("Kraków Lakiery"), QStringLiteral("FV/9"))});
    PurchasesState& state = openState();
    // Each piece has to be found, though not in the same field: the second row has the seller but
    // no "fv", the third has "fv" but another seller. The double space adds no piece.
    state.setSearchText(QStringLiteral("ŁÓDŹ  fv"));
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    state.setSearchText(QStringLiteral("lodz 123"));
    EXPECT_EQ(visibleNumbers(), QStringList());
    // The beginning of a KSeF number in lower case still matches, so letter case does not matter
    // there either.
    state.setSearchText(numberOf(3).left(20).toLower());
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(3)});
    // Only spaces means no search at all, not a search that finds nothing.
    state.setSearchText(QStringLiteral("   "));
    EXPECT_EQ(visibleNumbers().size(), 3);
}

TEST_F(TestPurchasesList, FiltersByOwnMarks)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("10")),
         row(numberOf(2), QStringLiteral("2025-03-06"), QStringLiteral("10"))});
    // The mark's first value takes the row out of the new ones, and the status puts it under the
    // accountant filter.
    runTask(m_invoices->setMark(numberOf(2), {true, PurchaseStatus::accountant, QString()}));
    PurchasesState& state = openState();
    state.setOnlyNew(true);
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    state.setOnlyNew(false);
    state.setStatusFilter(PurchaseStatus::accountant);
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(2)});
    // The first row was not marked, yet it is found here: an invoice without a mark counts as
    // being in review.
    state.setStatusFilter(PurchaseStatus::review);
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    EXPECT_EQ(state.summaryOf(state.visibleList()).newCount, 1);
}

TEST_F(TestPurchasesList, SumsGrossPerCurrencyFromTheMetadata)
{
    // 100.5 - 20 gives 80.50 for PLN. A row without a currency forms a group of its own rather
    // than joining PLN, and the groups come in the order of their codes, the empty one first.
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("100.5")),
         row(numberOf(2), QStringLiteral("2025-03-06"), QStringLiteral("-20")),
         row(numberOf(3), QStringLiteral("2025-03-07"), QStringLiteral("12.00"), QStringLiteral("EUR")),
         row(numberOf(4), QStringLiteral("2025-03-08"), QStringLiteral("5.00"), QString())});
    PurchasesState& state = openState();
    const PurchaseListSummary summary = state.summaryOf(state.visibleList());
    ASSERT_EQ(summary.gross.size(), 3);
    EXPECT_EQ(summary.gross[0].currency, QString());
    EXPECT_EQ(summary.gross[0].text, QStringLiteral("5,00"));
    EXPECT_EQ(summary.gross[1].currency, QStringLiteral("EUR"));
    EXPECT_EQ(summary.gross[2].currency, QStringLiteral("PLN"));
    EXPECT_EQ(summary.gross[2].text, QStringLiteral("80,50"));

    // The grouped amount cannot be read as a plain decimal, so the PLN total is replaced by a
    // notice rather than shown too low. The list was not reopened: the summary already sees the
    // new row.
    put({row(numberOf(5), QStringLiteral("2025-03-09"), QStringLiteral("1 000,00"))});
    EXPECT_EQ(state.summaryOf(state.visibleList()).gross[2].text, QStringLiteral("brak pełnych danych kwotowych"));
}

TEST_F(TestPurchasesList, OwnRegisterSumsCountOnlyBalancesTheRegisterHolds)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("100.00"), QStringLiteral("EUR")),
         row(numberOf(2), QStringLiteral("2025-03-06"), QStringLiteral("50.00"), QStringLiteral("EUR")),
         row(numberOf(3), QStringLiteral("2025-03-07"), QStringLiteral("40.00"))});
    FaXmlFixture euro;
    euro.currency = QStringLiteral("EUR");
    // The same amount as in the row's metadata, so the XML and the list agree on what the document
    // is worth.
    euro.gross = QStringLiteral("50.00");
    archive(numberOf(2), euro);
    // The first has a basis with a payment, the second the basis its archived XML leaves, the third the one made
    // from its own metadata; each counts in its currency, in the order of the list (newest first).
    const PurchasePaymentBasis first =
        PurchasePaymentBasis::init(QStringLiteral("100"), QStringLiteral("EUR"), QStringLiteral("2025-03-24"));
    // Leaves 100 - 30 = 70 EUR on the first invoice; with the 50 EUR of the second that makes the
    // 120.00 expected below.
    pay(numberOf(1), first, "30");
    PurchasesState& state = openState();
    const PurchaseListSummary summary = state.summaryOf(state.visibleList());
    ASSERT_EQ(summary.ownRegister.size(), 2);
    // PLN comes first here because the newest row is in PLN, unlike the gross sums, which are
    // ordered by currency code.
    EXPECT_EQ(summary.ownRegister[0].currency, QStringLiteral("PLN"));
    EXPECT_EQ(formatMinorUnitsBig(summary.ownRegister[0].due), QStringLiteral("40.00"));
    EXPECT_EQ(summary.ownRegister[1].currency, QStringLiteral("EUR"));
    EXPECT_EQ(formatMinorUnitsBig(summary.ownRegister[1].due), QStringLiteral("120.00"));
    EXPECT_EQ(formatMinorUnitsBig(summary.ownRegister[1].toRecover), QStringLiteral("0.00"));
}

TEST_F(TestPurchasesList, ShowsDeadlinesAndPaymentStateFromTheArchivedXml)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("1230.00")),
         row(numberOf(2), QStringLiteral("2025-03-06"), QStringLiteral("1230.00")),
         row(numberOf(3), QStringLiteral("2025-03-07"), QStringLiteral("1230.00"))});
    FaXmlFixture tomorrow;
    // The day after the fixture's current date, which is why the label says one day and the "soon"
    // filter finds the row.
    tomorrow.dueDate = QStringLiteral("2025-03-21");
    tomorrow.paymentForm = QStringLiteral("1");
    archive(numberOf(1), tomorrow);
    FaXmlFixture paid;
    paid.paidOn = QStringLiteral("2025-03-06");
    archive(numberOf(2), paid);
    PurchasesState& state = openState();
    const PurchaseInvoiceMeta dueTomorrow = m_invoices->rows().at(numberOf(1));
    EXPECT_EQ(state.deadlineOf(dueTomorrow).label(), QStringLiteral("1 dzień do terminu"));
    const PurchasePaymentCellText cash = purchasePaymentText(state, dueTomorrow);
    // Two separate sources: the status comes from the own register, which has no payment yet, and
    // the second text from the form named on the invoice.
    EXPECT_EQ(cash.status, QStringLiteral("Nierozliczona"));
    EXPECT_EQ(cash.onInvoice, QStringLiteral("Na fakturze: Gotówka"));
    const PurchaseInvoiceMeta paidRow = m_invoices->rows().at(numberOf(2));
    EXPECT_EQ(state.deadlineOf(paidRow).state, PurchaseDeadlineState::reportedPaid);
    EXPECT_EQ(purchasePaymentText(state, paidRow).status, QStringLiteral("Zapłacona wg wystawcy"));
    const PurchaseInvoiceMeta withoutXml = m_invoices->rows().at(numberOf(3));
    // Without an archived XML the due date is unknown, and the row says so instead of assuming a
    // date.
    EXPECT_EQ(state.deadlineOf(withoutXml).label(), QStringLiteral("Termin nieustalony"));
    EXPECT_EQ(purchasePaymentText(state, withoutXml).onInvoice, QStringLiteral("Na fakturze: brak XML"));

    // The basis of each archived document is in the register, so a fresh screen knows its terms too.
    EXPECT_EQ(m_payments->bases().at(numberOf(1)).dueDate(), QStringLiteral("2025-03-21"));

    // No own payment exists yet, so the filter goes by the payment form on the invoice.
    state.setPaymentFilter(QStringLiteral("cash"));
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    state.setPaymentFilter(QStringLiteral("soon"));
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    // The issuer says the second is paid: not due, although the own register shows an amount.
    state.setPaymentFilter(QStringLiteral("pay"));
    // The third row has no known deadline but still an amount to pay, so it belongs here. Newest
    // first puts it before the first row.
    EXPECT_EQ(visibleNumbers(), (QStringList{numberOf(3), numberOf(1)}));
    state.setPaymentFilter(QStringLiteral("issuer-paid"));
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(2)});
    state.setPaymentFilter(QStringLiteral("settled"));
    EXPECT_EQ(visibleNumbers(), QStringList());
    // A filter name the state does not know leaves the list whole rather than empty.
    state.setPaymentFilter(QStringLiteral("nieznany"));
    EXPECT_EQ(visibleNumbers().size(), 3);
}

TEST_F(TestPurchasesList, OwnPaymentsDecideOnceTheyAreCounted)
{
    put({row(numberOf(1), QStringLiteral("2025-03-05"), QStringLiteral("1230.00"))});
    FaXmlFixture paid;
    paid.paidOn = QStringLiteral("2025-03-06");
    archive(numberOf(1), paid);
    PurchasesState& state = openState();
    // Entries must carry the basis the register holds for the document, so it is taken from there
    // and not built anew.
    const PurchasePaymentBasis basis = m_payments->bases().at(numberOf(1));
    pay(numberOf(1), basis, "1000.00", "bank");
    pay(numberOf(1), basis, "30.00", "cash");
    const PurchaseInvoiceMeta meta = m_invoices->rows().at(numberOf(1));
    // 1000 + 30 of 1230 is paid. From the first own payment on, the register outweighs the
    // issuer's claim, so the invoice is no longer reported as paid but as partly settled.
    EXPECT_EQ(state.deadlineOf(meta).label(), QStringLiteral("Płatność w terminie"));
    const PurchasePaymentCellText text = purchasePaymentText(state, meta);
    EXPECT_EQ(text.status, QStringLiteral("Częściowo rozliczona"));
    EXPECT_EQ(text.paidBy, QStringLiteral("Zapłata: Przelew + Gotówka"));
    // One cash payment among several is enough for the cash filter to match.
    state.setPaymentFilter(QStringLiteral("cash"));
    EXPECT_EQ(visibleNumbers(), QStringList{numberOf(1)});
    // Brings the total to exactly 1230. The copy in meta is older than this payment and still
    // gives the new state, because the balance is read from the register and not from the row.
    pay(numberOf(1), basis, "200.00", "bank");
    EXPECT_EQ(state.deadlineOf(meta).state, PurchaseDeadlineState::settled);
    EXPECT_EQ(purchasePaymentText(state, meta).status, QStringLiteral("Zapłacona"));
}

TEST_F(TestPurchasesList, TheFirstLoadNeedsOwnerAccess)
{
    // Set before opening, since the load asks for access. The refusal is shown as text and the
    // loading state ends, so the screen does not wait forever.
    m_access = false;
    PurchasesState& state = openState();
    EXPECT_EQ(state.errorText(), QStringLiteral("Dostęp tylko dla właściciela lakierni."));
    EXPECT_FALSE(state.loading());
}

} // namespace test_purchases_list
