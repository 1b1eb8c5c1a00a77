/*
 * Works through how receipts booked on a proforma are divided among its advances, the corrections
 * of those advances and refunds, and how corrections are put in order. The fixture links three
 * documents: the advance names the proforma in settlement.contractId, and the correction names the
 * advance in originalId. A test chooses which of them go into the document list, so the same
 * proforma has different free receipts depending on the list beside it. Results are reduced to
 * ordered (source, amount) pairs, so the comparisons check order as well as sums.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/ReceiptSettlement.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

// (source, amount) pairs of receipt entries, for comparing results in a line.
QList<std::pair<QString, qint64>> sourcesAndAmounts(const QList<Json>& entries)
{
    QList<std::pair<QString, qint64>> out;
    for (const Json& entry : entries)
        out.append({json::optString(entry, "sourcePaymentId"), entry.at("amount").get<qint64>()});
    return out;
}

// Builds the smallest receipt entry, with just the two keys that allocation and subtraction work
// on. A refund's receiptAllocations list takes the same shape.
Json receipt(const char* source, qint64 amount) { return {{"sourcePaymentId", source}, {"amount", amount}}; }

// The worked example: proforma P with receipts p1 1000 and p2 500, an advance A of 1200 holding p1 1000 and
// p2 200, later corrected down to 900 by C.
class TestReceiptSettlement : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so a test may change these documents without
    // affecting the next one.
    TestReceiptSettlement()
    {
        proforma = sampleInvoice("P", "proforma");
        proforma.state = "issued";
        proforma.number = "PF/0001/2026";
        // Quantities are in thousandths, so 1000 is one unit. The line is worth far more than the
        // 1500 received, which leaves the proforma only partly paid.
        proforma.lines = {invoiceLine("Brama", 1000, 300000, "23", "gross")};
        proforma.payments =
            Json::array({paymentEntry("p1", 1000, "2026-03-01"), paymentEntry("p2", 500, "2026-03-02")});

        // The advance repeats the proforma's receipts under ids of its own. sourcePaymentId ties
        // each copy back to p1 or p2, and 1000 + 200 equals the 1200 of its line.
        advance = sampleInvoice("A", "advance");
        advance.state = "issued";
        advance.lines = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 1200, "23", "gross")};
        advance.settlement = {{"contractId", "P"}};
        advance.payments = Json::array(
            {paymentEntry("advance-A-p1", 1000, "2026-03-01",
                          {{"type", "advance_transfer"}, {"sourcePaymentId", "p1"}, {"receiptType", "cash"}}),
             paymentEntry("advance-A-p2", 200, "2026-03-02",
                          {{"type", "advance_transfer"}, {"sourcePaymentId", "p2"}, {"receiptType", "cash"}})});

        // originalLines and replacementLines hold the full state before and after, while lines
        // holds the change: -1200 + 900 = -300. Keep the three in step when changing the amounts.
        correction = sampleInvoice("C", "correction");
        correction.state = "issued";
        correction.originalId = "A";
        correction.settlement = {{"contractId", "P"}, {"originalKind", "advance"}};
        correction.originalLines = advance.lines;
        correction.replacementLines = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 900, "23", "gross")};
        correction.lines = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, -1200, "23", "gross"),
                            invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 900, "23", "gross")};
    }

    Invoice proforma;
    Invoice advance;
    Invoice correction;
};

TEST_F(TestReceiptSettlement, WithoutAdvancesEveryReceiptIsFreeAsCash)
{
    const QList<Json> free = availableReceiptsOfProforma(proforma, {proforma});
    EXPECT_EQ(sourcesAndAmounts(free), (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"p2", 500}}));
    for (const Json& entry : free) {
        EXPECT_EQ(entry.at("receiptType"), "cash");
        EXPECT_TRUE(entry.contains("date")) << "the payment's own keys are copied along";
    }
}

TEST_F(TestReceiptSettlement, AnAdvanceHoldsItsReceipts)
{
    // The advance takes 1200 of the 1500 received. p1 is used up and drops out of the free list
    // instead of staying with a zero, and p2 keeps 500 - 200 = 300.
    const QList<Invoice> documents = {proforma, advance};
    EXPECT_EQ(sourcesAndAmounts(receiptsOfAdvance(advance, documents)),
              (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"p2", 200}}));
    EXPECT_EQ(sourcesAndAmounts(availableReceiptsOfProforma(proforma, documents)),
              (QList<std::pair<QString, qint64>>{{"p2", 300}}));
    EXPECT_EQ(advanceGrossTotal("P", documents), 1200);
    EXPECT_EQ(advanceCorrectionExcess("P", documents), 0);
}

TEST_F(TestReceiptSettlement, ACorrectionDownReleasesReceiptsThatWaitForTheirRefund)
{
    // The corrected 900 is covered again in receipt order, so p1 gives it all and p2 gives
    // nothing. What the advance held beyond that is released: 1000 - 900 = 100 of p1 and 200 of
    // p2, together the excess of 300.
    const QList<Invoice> documents = {proforma, advance, correction};
    // A snapshot for the last check, that the calculations leave the proforma they are given
    // unchanged.
    const Json before = proforma.toJson();
    EXPECT_EQ(sourcesAndAmounts(receiptAllocationsOfAdvance(advance, documents)),
              (QList<std::pair<QString, qint64>>{{"p1", 900}}));
    EXPECT_EQ(sourcesAndAmounts(releasedReceiptsOf(correction, documents)),
              (QList<std::pair<QString, qint64>>{{"p1", 100}, {"p2", 200}}));
    EXPECT_EQ(advanceCorrectionExcess("P", documents), 300);
    EXPECT_EQ(advanceGrossTotal("P", documents), 900);
    // The released 300 does not become free: the result is the same p2 300 as before the
    // correction, because that money is still owed back.
    EXPECT_EQ(sourcesAndAmounts(availableReceiptsOfProforma(proforma, documents)),
              (QList<std::pair<QString, qint64>>{{"p2", 300}}));
    EXPECT_EQ(proforma.toJson(), before);
}

TEST_F(TestReceiptSettlement, ARefundCarriedByTheCorrectionReturnsWhatItReleased)
{
    // The refund r1 stands on both the proforma and the correction. It settles the 300 released,
    // so the excess falls to 0, and the free amount stays 1500 - 300 - 900 = 300. The list holds
    // copies, so it has to be built after both changes.
    proforma.payments.push_back(paymentEntry("r1", -300, "2026-03-20"));
    correction.payments = Json::array({paymentEntry("r1", -300, "2026-03-20")});
    const QList<Invoice> documents = {proforma, advance, correction};
    EXPECT_EQ(advanceCorrectionExcess("P", documents), 0);
    EXPECT_EQ(sourcesAndAmounts(availableReceiptsOfProforma(proforma, documents)),
              (QList<std::pair<QString, qint64>>{{"p2", 300}}));
}

TEST_F(TestReceiptSettlement, AnUncarriedRefundWithoutAllocationsIsRefused)
{
    // Here the correction does not carry r1 and the refund has no receiptAllocations, so nothing
    // tells which receipt it came from. The call must refuse instead of picking one.
    proforma.payments.push_back(paymentEntry("r1", -300, "2026-03-20"));
    try {
        availableReceiptsOfProforma(proforma, {proforma, advance, correction});
        FAIL() << "no refusal";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Starszy zwrot wymaga przypisania do konkretnej wpłaty."));
    }
}

TEST_F(TestReceiptSettlement, ARefundNamingItsReceiptsDeductsThem)
{
    // The refund names p2, so only p2 shrinks: 500 - 300 = 200.
    proforma.payments.push_back(
        paymentEntry("r1", -300, "2026-03-20", {{"receiptAllocations", Json::array({receipt("p2", 300)})}}));
    EXPECT_EQ(sourcesAndAmounts(availableReceiptsOfProforma(proforma, {proforma})),
              (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"p2", 200}}));

    // An allocation of 600 is more than the refund's own 300 and more than the 500 of p2, so it is
    // refused.
    proforma.payments.back()["receiptAllocations"] = Json::array({receipt("p2", 600)});
    EXPECT_THROW(availableReceiptsOfProforma(proforma, {proforma}), StateError);
}

TEST_F(TestReceiptSettlement, SourcesOfLegacyAndNonReceiptPayments)
{
    // The offset and the zero payment are not receipts and are left out. The payment without an id
    // is named after its zero-based place in the full list, skipped entries included, hence
    // legacy-3.
    proforma.payments = Json::array(
        {paymentEntry("p1", 1000), paymentEntry("o1", 300, "2026-03-02", {{"type", "offset"}}), paymentEntry("z1", 0),
         paymentEntry("", 700), paymentEntry("op", 50, "2026-03-01", {{"type", "opening"}})});
    const QList<Json> receipts = receiptsOfProforma(proforma);
    EXPECT_EQ(sourcesAndAmounts(receipts),
              (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"legacy-3", 700}, {"op", 50}}));
    EXPECT_EQ(receipts[2].at("receiptType"), "opening");
}

TEST_F(TestReceiptSettlement, OlderAdvanceEntriesAreTracedByIdOrDate)
{
    // These entries have no sourcePaymentId. The first id ends in the id of p1, the second in a
    // date that only p2 has.
    advance.payments = Json::array(
        {paymentEntry("advance-A-p1", 1000, "2026-03-01"), paymentEntry("advance-A-2026-03-02", 200, "2026-03-02")});
    EXPECT_EQ(sourcesAndAmounts(receiptsOfAdvance(advance, {proforma, advance})),
              (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"p2", 200}}));

    // A matching date field alone is not enough: this entry shares its date with p2, but its id
    // leads to no receipt. A list without the proforma fails differently, with FormatError, as
    // there is nothing to trace against.
    advance.payments = Json::array({paymentEntry("transfer-7", 200, "2026-03-02")});
    EXPECT_THROW(receiptsOfAdvance(advance, {proforma, advance}), StateError);
    EXPECT_THROW(receiptsOfAdvance(advance, {advance}), FormatError);
}

TEST(TestAllocateReceipts, TakesInOrderAndMustCoverExactly)
{
    // Receipts are used up in list order, so 1200 takes p1 whole and 200 of p2. Zero asks for
    // nothing and gives an empty list.
    const QList<Json> receipts = {receipt("p1", 1000), receipt("p2", 500)};
    EXPECT_EQ(sourcesAndAmounts(allocateReceipts(receipts, 1200)),
              (QList<std::pair<QString, qint64>>{{"p1", 1000}, {"p2", 200}}));
    EXPECT_TRUE(allocateReceipts(receipts, 0).isEmpty());
    // 1600 is more than the 1500 at hand and -1 is no amount to allocate. Both are refused with
    // the same message, with no partial result.
    for (qint64 amount : {qint64(1600), qint64(-1)}) {
        try {
            allocateReceipts(receipts, amount);
            ADD_FAILURE() << "no refusal of " << amount;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Brak nieprzypisanych wpłat. Zapisz nową wpłatę lub rozlicz oczekujący zwrot."));
        }
    }
    // Two entries of one source come back merged: 300 + 200 = 500 of p1.
    const QList<Json> split = {receipt("p1", 300), receipt("p1", 200)};
    EXPECT_EQ(sourcesAndAmounts(allocateReceipts(split, 500)), (QList<std::pair<QString, qint64>>{{"p1", 500}}));
    // Subtraction goes source by source, and a source that reaches zero disappears.
    EXPECT_EQ(sourcesAndAmounts(subtractReceipts(receipts, {receipt("p1", 1000), receipt("p2", 100)})),
              (QList<std::pair<QString, qint64>>{{"p2", 400}}));
}

TEST(TestCorrectionsOf, SortedBySequenceThenNumberWithinTheCompany)
{
    Invoice original = sampleInvoice("I");
    auto correctionOf = [](const char* id, const char* number, std::optional<int> sequence, const char* company) {
        Invoice c = sampleInvoice(id, "correction", company);
        c.state = "issued";
        c.originalId = "I";
        c.number = number;
        // Without a sequence the key is left out altogether, which must sort ahead of any sequence
        // given here.
        if (sequence)
            c.settlement = {{"correctionSequence", *sequence}};
        return c;
    };
    Invoice draft = correctionOf("K0", "", 9, "company-1");
    draft.state = "draft";
    const QList<Invoice> documents = {original,
                                      correctionOf("K3", "KOR/0003/2026", 2, "company-1"),
                                      correctionOf("K1", "KOR/0009/2026", std::nullopt, "company-1"),
                                      correctionOf("K2", "KOR/0002/2026", 2, "company-1"),
                                      correctionOf("KX", "KOR/0001/2026", 1, "company-2"),
                                      draft};
    // K1 has no sequence and comes first despite the highest number. K2 and K3 share sequence 2,
    // so the number decides, against their order in the list. KX belongs to another company and K0
    // is a draft, so neither appears, although K0 has the highest sequence.
    QStringList ids;
    for (const Invoice& c : correctionsOf(original, documents))
        ids.append(c.id);
    EXPECT_EQ(ids, (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(latestCorrectionOf(original, documents)->id, QStringLiteral("K3"));
    // documents[1] is K3, itself a correction that nothing corrects, so there is no latest one.
    EXPECT_FALSE(latestCorrectionOf(documents[1], documents).has_value());
}

} // namespace
} // namespace tinctoria
