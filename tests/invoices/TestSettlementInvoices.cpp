/*
 * Runs the rules that turn a draft advance or final invoice into a settled one, given the other
 * documents of the transaction. The path under test starts at a proforma with recorded payments,
 * goes through an advance that splits received money over the VAT rates, and ends at a final
 * invoice that takes the issued advances off the contract lines. An advance has to be built and
 * marked as issued before a final invoice can refer to it. Amounts are integers in hundredths,
 * quantities are in thousandths, and refusals are compared by their exact Polish text.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/SettlementInvoices.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

// Turns a refusal into text, so a test can compare the message in one expectation. Only StateError
// is caught; another exception escapes and fails the test. An action that goes through gives a
// marker that matches none of the expected messages, so a missing refusal shows up as a plain text
// difference.
QString refusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("(no refusal)");
}

// A proforma of two gross lines, 12300 at 23 and 10800 at 8, with 10000 received; drafts of its advance and final
// invoices.
class TestSettlementInvoices : public ::testing::Test {
protected:
    TestSettlementInvoices()
    {
        proforma = sampleInvoice("P", "proforma");
        proforma.state = "issued";
        proforma.number = "PF/0001/2026";
        proforma.issueDate = "2026-03-01";
        // The two gross lines add up to 23100, the transaction value that the tests below measure
        // advances against.
        proforma.lines = {invoiceLine("Brama", 1000, 12300, "23", "gross"),
                          invoiceLine("Płot", 1000, 10800, "8", "gross")};
        proforma.payments = Json::array({paymentEntry("p1", 10000, "2026-03-05")});
    }

    // The draft names the proforma by id and states the amount wanted. The lines and payments of
    // the advance are worked out by buildSettlementInvoice, so the sample line it starts with does
    // not matter.
    Invoice advanceDraft(const QString& id, qint64 amount) const
    {
        Invoice draft = sampleInvoice(id, "advance");
        draft.issueDate = "2026-03-10";
        draft.settlement = {{"contractId", "P"}, {"amount", amount}};
        return draft;
    }

    // The draft repeats the contract lines and names the proforma, but lists no advances: the rule
    // has to find those among the documents it is given.
    Invoice finalDraft(const QString& id) const
    {
        Invoice draft = sampleInvoice(id, "final");
        draft.lines = proforma.lines;
        draft.settlement = {{"contractId", "P"}};
        return draft;
    }

    // Takes the document by value, so the caller's built draft keeps its own state and number.
    static Invoice issued(Invoice document, const QString& number)
    {
        document.state = "issued";
        document.number = number;
        return document;
    }

    // GoogleTest makes a new fixture object for each test, so a test may change this proforma
    // without affecting another.
    Invoice proforma;
};

TEST_F(TestSettlementInvoices, AnAdvanceSplitsTheMoneyReceivedOverTheRates)
{
    const Invoice draft = advanceDraft("A", 10000);
    const QList<Invoice> documents = {proforma};
    const Invoice advance = buildSettlementInvoice(draft, documents);
    ASSERT_EQ(advance.lines.size(), 2);
    // The split follows the gross share of each rate: 10000 * 12300 / 23100 is 5324.67, rounded to
    // 5325.
    InvoiceLine expected = invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 5325, "23", "gross");
    expected.unit = "usł.";
    EXPECT_EQ(advance.lines[0], expected);
    EXPECT_EQ(advance.lines[1].name, QStringLiteral("Otrzymana zaliczka — VAT 8"));
    // 10000 - 5325 leaves 4675, so the two lines add up to exactly the money received and no grosz
    // is lost to rounding.
    EXPECT_EQ(advance.lines[1].price, 4675);
    EXPECT_EQ(advance.grossTotal(), 10000);

    ASSERT_EQ(advance.payments.size(), 1u);
    const Json& entry = advance.payments[0];
    // The payment id joins the advance's id and the source payment's id, and sourcePaymentId
    // points back at the entry on the proforma.
    EXPECT_EQ(entry.at("id"), "advance-A-p1");
    EXPECT_EQ(entry.at("type"), "advance_transfer");
    EXPECT_EQ(entry.at("sourcePaymentId"), "p1");
    EXPECT_EQ(entry.at("receiptType"), "cash");
    EXPECT_EQ(entry.at("amount"), 10000);
    // The sale date is the day the money came in, not the draft's issue date of 2026-03-10.
    EXPECT_EQ(advance.saleDate, QStringLiteral("2026-03-05"));
    EXPECT_EQ(advance.settlement.at("contractNumber"), "PF/0001/2026");
    EXPECT_EQ(advance.settlement.at("amount"), 10000);
    // The advance carries its own copy of the contract lines, so it can be read without the
    // proforma.
    EXPECT_EQ(invoiceLinesFromJson(advance.settlement.at("contractLines"), "contractLines"), proforma.lines);
    EXPECT_EQ(advance.settlement.at("references"), Json::array());
    // Nothing the rule was given changed.
    EXPECT_EQ(documents.first(), proforma);
    // The sample draft has one line while the result has two, so an unchanged count shows that the
    // result went into a separate document.
    EXPECT_EQ(draft.lines.size(), 1);
}

TEST_F(TestSettlementInvoices, AdvanceLinesCoverTheRestWholeOrRefuse)
{
    const QList<InvoiceLine> contract = proforma.lines;
    const QList<InvoiceLine> settled = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 5000, "23", "gross")};
    // The whole remaining value takes the remaining lines themselves, deductions included.
    const QList<InvoiceLine> rest = advanceLines(contract, settled, 23100 - 5000);
    // Two contract lines and one deduction: asking for 23100 - 5000 = 18100 uses up the remainder,
    // so no proportional split takes place.
    ASSERT_EQ(rest.size(), 3);
    EXPECT_EQ(rest[2].price, -5000);
    const QString outside = QStringLiteral("Zaliczka musi mieścić się w pozostałej wartości transakcji.");
    EXPECT_EQ(refusalOf([&] { advanceLines(contract, settled, 0); }), outside);
    // One grosz above the remaining 18100. Together with the zero above, this pins both ends of
    // the allowed range.
    EXPECT_EQ(refusalOf([&] { advanceLines(contract, settled, 18101); }), outside);
    // 12400 settled at 23 % exceeds the 12300 the contract holds at that rate. The total still has
    // room for 100, so the refusal has to come from looking at each rate separately.
    const QList<InvoiceLine> overCovered = {invoiceLine("x", 1000, 12400, "23", "gross")};
    EXPECT_EQ(refusalOf([&] { advanceLines(contract, overCovered, 100); }),
              QStringLiteral("Zmiana wartości wymaga korekty wcześniejszych zaliczek."));
}

TEST_F(TestSettlementInvoices, AdvanceRefusals)
{
    // One grosz more than the 10000 recorded on the proforma.
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(advanceDraft("A", 10001), {proforma}); }),
              QStringLiteral("Najpierw zapisz otrzymaną wpłatę na proformie. Nie można wystawić zaliczki na "
                             "nieotrzymane środki."));

    // The payment is dated 2026-03-05, one day after this issue date, so the money had not yet
    // come in.
    Invoice early = advanceDraft("A", 5000);
    early.issueDate = "2026-03-04";
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(early, {proforma}); }),
              QStringLiteral("Sprawdź rzeczywiste daty wpłat zaliczki."));

    Invoice opening = proforma;
    // The date lies before the issue date, so this is not the case above: an entry of type
    // "opening" does not serve as a dated receipt.
    opening.payments = Json::array({paymentEntry("o", 10000, "2026-01-01", {{"type", "opening"}})});
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(advanceDraft("A", 5000), {opening}); }),
              QStringLiteral("Sprawdź rzeczywiste daty wpłat zaliczki."));

    Invoice converted = proforma;
    converted.convertedTo = "F";
    const QString gone = QStringLiteral("Proforma została rozliczona lub nie istnieje.");
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(advanceDraft("A", 5000), {converted}); }), gone);
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(advanceDraft("A", 5000), {}); }), gone);
    // The id still matches, so this shows that a proforma of another company is treated as if it
    // did not exist.
    Invoice otherCompany = proforma;
    otherCompany.companyId = "company-2";
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(advanceDraft("A", 5000), {otherCompany}); }), gone);
}

TEST_F(TestSettlementInvoices, PartiesMustMatchTheProformaAsJsonText)
{
    Invoice draft = advanceDraft("A", 5000);
    // The same keys, values and order as the sample buyer, so a separately built but equal party
    // passes.
    draft.buyer = test::partyMap("Klient Sp. z o.o.", "ul. Długa 2, 30-001 Kraków", "");
    EXPECT_EQ(buildSettlementInvoice(draft, {proforma}).grossTotal(), 5000);

    // The content is the same but "nip" comes first. The comparison is of the JSON text, so key
    // order alone is enough for a mismatch.
    json::MapBuilder reordered(3);
    reordered.add("nip", "");
    reordered.add("name", "Klient Sp. z o.o.");
    reordered.add("address", "ul. Długa 2, 30-001 Kraków");
    draft.buyer = reordered.take();
    const QString mismatch = QStringLiteral("Dane stron i zlecenia muszą odpowiadać proformie.");
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(draft, {proforma}); }), mismatch);

    Invoice forOrder = advanceDraft("A", 5000);
    forOrder.orderId = "order-1";
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(forOrder, {proforma}); }), mismatch);
}

TEST_F(TestSettlementInvoices, FinalInvoiceDeductsEveryAdvance)
{
    // The advance is built from the proforma alone and then numbered, which makes it the earlier
    // document that the final invoice has to find.
    const Invoice advance = issued(buildSettlementInvoice(advanceDraft("A", 10000), {proforma}), "ZAL/0001/2026");
    const QList<Invoice> documents = {proforma, advance};
    const Invoice final = buildSettlementInvoice(finalDraft("F"), documents);
    ASSERT_EQ(final.lines.size(), 4);
    // Deductions follow the two contract lines, one for each advance line, with the price negated
    // and the rate kept.
    EXPECT_EQ(final.lines[2].price, -5325);
    EXPECT_EQ(final.lines[3].price, -4675);
    EXPECT_EQ(final.grossTotal(), 23100 - 10000);
    EXPECT_EQ(final.payments, Json::array());
    EXPECT_EQ(final.saleDate, finalDraft("F").saleDate);
    const Json references = final.settlement.at("references");
    ASSERT_EQ(references.size(), 1u);
    // Compared as dumped text because the order of the keys in a stored reference matters as well
    // as their values.
    EXPECT_TRUE(json::dump(references[0])
                    .startsWith(R"({"id":"A","number":"ZAL/0001/2026","issueDate":"2026-03-10",)"
                                R"("kind":"advance","lines":[)"));
    // References hold the advance's lines with their original positive prices; the sign changes
    // only when the final lines are made.
    EXPECT_EQ(referencedLines(final.references()), advance.lines);
    // The contract lines and references saved in the settlement are enough to work out the
    // invoice's lines again, without the other documents.
    EXPECT_EQ(finalInvoiceLines(final.contractLines(), final.references()), final.lines);

    // Rebuilding the same final draft after it was issued is fine; a second final invoice is not.
    const QList<Invoice> withFinal = {proforma, advance, issued(final, "ROZ/0001/2026")};
    // The id tells the two cases apart: "F" does not count itself as an earlier final invoice,
    // while "F2" finds "F" and is refused.
    EXPECT_EQ(buildSettlementInvoice(finalDraft("F"), withFinal).lines, final.lines);
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(finalDraft("F2"), withFinal); }),
              QStringLiteral("Ta transakcja ma już fakturę końcową."));
}

TEST_F(TestSettlementInvoices, FinalInvoiceRefusals)
{
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(finalDraft("F"), {proforma}); }),
              QStringLiteral("Brak zaliczek — wystaw zwykłą fakturę z proformy."));

    // The payment now covers the whole 23100, so the advance can take the full value and leaves
    // nothing for a final invoice.
    proforma.payments = Json::array({paymentEntry("p1", 23100, "2026-03-05")});
    const Invoice whole = issued(buildSettlementInvoice(advanceDraft("A", 23100), {proforma}), "ZAL/0001/2026");
    EXPECT_EQ(refusalOf([&] {
                  buildSettlementInvoice(finalDraft("F"), {proforma, whole});
              }),
              QStringLiteral("Zaliczki obejmują całą wartość albo ją przekraczają. Nie twórz zbędnej faktury "
                             "końcowej; zmianę wartości rozlicz korektą."));

    // The advance covered more at 8 % than the final contract still holds at that rate.
    Invoice shifted = finalDraft("F");
    // Contract lines given in the settlement take precedence over the draft's own lines. The total
    // stays positive, 30100 - 10000 = 20100, but at 8 % it is 100 - 4675 = -4575, so a check of
    // the total alone would miss it.
    shifted.settlement["contractLines"] = invoiceLinesToJson(
        {invoiceLine("Brama", 1000, 30000, "23", "gross"), invoiceLine("Płot", 1000, 100, "8", "gross")});
    const Invoice advance = issued(buildSettlementInvoice(advanceDraft("A2", 10000), {proforma}), "ZAL/0002/2026");
    EXPECT_EQ(refusalOf([&] {
                  buildSettlementInvoice(shifted, {proforma, advance});
              }),
              QStringLiteral("Rozbieżność VAT po zaokrągleniach lub zmianie stawek. Najpierw skoryguj zaliczki; nie "
                             "wystawimy dokumentu z ujemną podstawą lub VAT."));
}

TEST_F(TestSettlementInvoices, LimitsOfLinesAndReferences)
{
    // 100 advances of one line each, all received: a final invoice of 100 contract lines has 200 lines.
    proforma.lines.clear();
    for (int i = 0; i < 100; ++i)
        proforma.lines.append(invoiceLine(QStringLiteral("Pozycja %1").arg(i), 1000, 10000, "23", "gross"));
    // The received 10000 is exactly what the hundred advances of 100 use up.
    proforma.payments = Json::array({paymentEntry("p1", 100 * 100, "2026-03-05")});
    QList<Invoice> documents = {proforma};
    for (int i = 0; i < 100; ++i) {
        Invoice advance = sampleInvoice(QStringLiteral("A%1").arg(i), "advance");
        advance.state = "issued";
        advance.number = QStringLiteral("ZAL/%1/2026").arg(i + 1, 4, 10, QLatin1Char('0'));
        // These advances are written by hand instead of being built one after another; the
        // contract id ties them to the proforma, and sourcePaymentId ties their money to "p1".
        advance.settlement = {{"contractId", "P"}};
        advance.lines = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 100, "23", "gross")};
        advance.payments = Json::array(
            {paymentEntry(QStringLiteral("advance-A%1-p1").arg(i), 100, "2026-03-05", {{"sourcePaymentId", "p1"}})});
        documents.append(advance);
    }
    Invoice draft = finalDraft("F");
    draft.lines = proforma.lines;
    const Invoice final = buildSettlementInvoice(draft, documents);
    // Both limits are met exactly here: 100 contract lines plus 100 deductions, and 100
    // references.
    EXPECT_EQ(final.lines.size(), 200);
    EXPECT_EQ(final.references().size(), 100);

    // One more contract line makes 201 lines while the references stay at 100, so it is the line
    // limit that refuses.
    draft.lines.append(invoiceLine("Pozycja 101", 1000, 10000, "23", "gross"));
    EXPECT_EQ(refusalOf([&] { buildSettlementInvoice(draft, documents); }),
              QStringLiteral("Przekroczono limit 200 pozycji rozliczenia lub 100 dokumentów zaliczkowych."));
}

TEST(TestSettlementLines, NegatedLinesAndTheFinalEditorsKinds)
{
    // Only the sign of the price turns; the quantity and the last argument, 100, stay as they
    // were. A price that was already negative becomes positive.
    const QList<InvoiceLine> negated = negatedLines({invoiceLine("a", 2000, -500, "8", "gross", 100)});
    EXPECT_EQ(negated, QList<InvoiceLine>{invoiceLine("a", 2000, 500, "8", "gross", 100)});

    Invoice correction = sampleInvoice("K", "correction");
    // A correction counts as final only through the originalKind in its settlement, so one without
    // a settlement does not.
    EXPECT_FALSE(isFinalOrFinalCorrection("correction", correction));
    correction.settlement = {{"originalKind", "final"}};
    EXPECT_TRUE(isFinalOrFinalCorrection("correction", correction));
    EXPECT_TRUE(isFinalOrFinalCorrection("final", sampleInvoice("F")));
    // The kind passed in decides first: the same document with originalKind "final" is not final
    // when asked about as an advance.
    EXPECT_FALSE(isFinalOrFinalCorrection("advance", correction));
}

} // namespace
} // namespace tinctoria
