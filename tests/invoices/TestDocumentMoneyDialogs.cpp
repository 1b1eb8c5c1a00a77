// The advance and payment dialogs' states without their widgets: what opens for a proforma, the amounts they
// start with, what they refuse before anything is sent, and the days a payment may be dated.

#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"

#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/PaymentDialogState.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

// proformaOf uses this id for the proforma and advanceOf writes it into the settlement's
// contractId, which is the link by which the advances in these tests point at their proforma.
const QString proformaId = QStringLiteral("2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e");

// An issued proforma of one gross line worth `value` grosze, with the payments received.
Invoice proformaOf(qint64 value, QList<qint64> received = {})
{
    Invoice proforma = sampleInvoice(proformaId, QStringLiteral("proforma"), test::invoiceCompany);
    proforma.state = QStringLiteral("issued");
    proforma.number = QStringLiteral("PF/0003/2026");
    // Quantities count thousandths, so 1000 is one piece. With the "gross" price mode the line's
    // gross total is therefore exactly `value`, and the expected figures need no VAT arithmetic.
    proforma.lines = {
        invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, value, QStringLiteral("23"), QStringLiteral("gross"))};
    Json payments = Json::array();
    // Ids follow the position in the list: the first receipt is wplata-0. advanceOf names that id
    // as its source, so a proforma paired with an advance needs at least one received amount.
    for (qsizetype i = 0; i < received.size(); ++i)
        payments.push_back(paymentEntry(QStringLiteral("wplata-%1").arg(i), received.at(i)));
    proforma.payments = payments;
    return proforma;
}

// An issued advance of the proforma covering `amount` grosze, holding that much of its first receipt.
Invoice advanceOf(qint64 amount, const QString& id = QStringLiteral("6f7a8b9c-0d1e-4f2a-8b3c-4d5e6f7a8b9c"))
{
    Invoice advance = sampleInvoice(id, QStringLiteral("advance"), test::invoiceCompany);
    advance.state = QStringLiteral("issued");
    advance.number = QStringLiteral("ZAL/0001/2026");
    advance.lines = {
        invoiceLine(QStringLiteral("Zaliczka"), 1000, amount, QStringLiteral("23"), QStringLiteral("gross"))};
    advance.settlement = Json{{"contractId", json::utf8(proformaId)}};
    // The payment's own id joins the advance's id with wplata-0, while sourcePaymentId names the
    // proforma's receipt it was taken from. It takes the full `amount`, so that much of the
    // receipt is no longer available to another advance.
    advance.payments = Json::array(
        {paymentEntry(QStringLiteral("advance-") + id + QStringLiteral("-wplata-0"), amount,
                      QStringLiteral("2026-03-10"), Json{{"sourcePaymentId", "wplata-0"}, {"receiptType", "cash"}})});
    return advance;
}

// Figures stand in the order value, advanced, available, maximum. The maximum is the smaller of
// the money not yet advanced and the value not yet covered: with 600 received and 400 advanced on
// 1000, that is min(200, 600) = 200. In the last row 500 is still available, but the value is
// covered, so the maximum is 0. When nothing is available and nothing is left to cover,
// needsPayment wins over fullyCovered.
TEST(TestDocumentMoneyDialogs, WhatAProformaOffersForAnAdvance)
{
    const struct {
        const char* name;
        Invoice proforma;
        QList<Invoice> advances;
        AdvanceFigures figures;
        AdvanceStart start;
    } cases[] = {
        {"nothing received", proformaOf(100000), {}, {100000, 0, 0, 0}, AdvanceStart::needsPayment},
        {"received, no advance", proformaOf(1000000, {300000}), {}, {1000000, 0, 300000, 300000}, AdvanceStart::open},
        {"600 received, 400 advanced",
         proformaOf(100000, {60000}),
         {advanceOf(40000)},
         {100000, 40000, 20000, 20000},
         AdvanceStart::open},
        {"all received is advanced",
         proformaOf(100000, {100000}),
         {advanceOf(100000)},
         {100000, 100000, 0, 0},
         AdvanceStart::needsPayment},
        {"value covered, more received",
         proformaOf(500000, {550000}),
         {advanceOf(500000)},
         {500000, 500000, 50000, 0},
         AdvanceStart::fullyCovered},
    };
    for (const auto& row : cases) {
        // The proforma stands in the list beside its advances, so the figures must come out right
        // although the list holds more than advances.
        QList<Invoice> documents{row.proforma};
        documents.append(row.advances);
        const AdvanceFigures figures = advanceFigures(row.proforma, documents);
        EXPECT_EQ(figures, row.figures) << row.name << ": " << figures.value << " " << figures.advanced << " "
                                        << figures.available << " " << figures.maximum;
        EXPECT_EQ(advanceStart(figures), row.start) << row.name;
    }
}

// A percent is taken of the proforma's value, not of the money received: 20 gives 20% of 1000,00,
// which is 200,00 and just fits, while 30 gives 300,00 and is over the maximum. The range is
// checked before the limit, so 100,5 percent is reported as invalid and not as too much.
TEST(TestDocumentMoneyDialogs, TheAdvanceAmountIsAnAmountOrAPercentUpToTheMaximum)
{
    const Invoice proforma = proformaOf(100000, {60000});
    AdvanceDialogState state(proforma, QStringLiteral("draft-1"), {proforma, advanceOf(40000)}, nullptr);
    EXPECT_EQ(state.amountText(), QStringLiteral("200.00"));
    const QString invalid = QStringLiteral("Podaj poprawną kwotę lub procent od 0 do 100.");
    const QString overMaximum = QStringLiteral("Kwota nie może przekraczać 200,00 zł.");
    // The variant holds grosze for an accepted text and the message for a refused one. The text
    // 0,004 is above zero, so it passes as a number, but it comes to less than half a grosz and is
    // refused with the maximum's message.
    const struct {
        bool percent;
        const char* text;
        std::variant<qint64, QString> amount;
    } cases[] = {
        {false, "200", qint64(20000)},  {false, "150,5", qint64(15050)},
        {false, "200,01", overMaximum}, {false, "0,004", overMaximum},
        {false, "0", invalid},          {false, "-5", invalid},
        {false, "dwieście", invalid},   {false, "", invalid},
        {true, "20", qint64(20000)},    {true, "30", overMaximum},
        {true, "100,5", invalid},       {true, "0", invalid},
    };
    for (const auto& row : cases) {
        // One state serves all the rows. The mode is changed before the text is set, because a
        // switch writes its own start text over whatever was typed.
        if (state.percent() != row.percent)
            state.setPercent(row.percent);
        state.setAmountText(QString::fromUtf8(row.text));
        EXPECT_EQ(state.requestedAmount(), row.amount) << (row.percent ? "% " : "") << row.text;
    }
}

// Issuing needs the tick even when the proposed amount is valid, and the tick stands for the
// amount shown at that moment. Both setPercent and setAmountText therefore clear it, so nobody can
// confirm one amount and issue another.
TEST(TestDocumentMoneyDialogs, SwitchingTheModeOrEditingAsksForTheTickAgain)
{
    const Invoice proforma = proformaOf(100000, {60000});
    AdvanceDialogState state(proforma, QStringLiteral("draft-1"), {proforma, advanceOf(40000)}, nullptr);
    EXPECT_FALSE(state.canIssue());
    state.setConfirmed(true);
    EXPECT_TRUE(state.canIssue());
    state.setPercent(true);
    EXPECT_EQ(state.amountText(), QStringLiteral("30"));
    EXPECT_FALSE(state.confirmed());
    state.setConfirmed(true);
    state.setAmountText(QStringLiteral("15"));
    EXPECT_FALSE(state.confirmed());
    state.setPercent(false);
    // Going back to amounts proposes the maximum again; the 15 typed as a percent is not
    // converted.
    EXPECT_EQ(state.amountText(), QStringLiteral("200.00"));
    state.setAmountText(QStringLiteral("250"));
    // The tick comes after the edit, since the edit would clear it. Only the amount is then left
    // to refuse: 250 is over the maximum of 200.
    state.setConfirmed(true);
    EXPECT_FALSE(test::runTask(state.submit()));
    EXPECT_EQ(state.errorText(), QStringLiteral("Kwota nie może przekraczać 200,00 zł."));
    // A refused submit must leave the state idle, so that the amount can be corrected and sent
    // again.
    EXPECT_FALSE(state.busy());
}

class TestPaymentDialogState : public test::InvoiceEditorFixture {
protected:
    // Builds the state with a fixed today of 15 March 2026, on which the expected dates rest.
    // Without a list of documents, the document itself is the only one known.
    PaymentDialogState dialog(const Invoice& document, bool unassigned = false, QList<Invoice> documents = {})
    {
        if (documents.isEmpty())
            documents = {document};
        return PaymentDialogState(document, unassigned, documents, m_invoices, {}, QDate(2026, 3, 15));
    }
};

// The balance picks the direction: 500,00 unpaid opens a payment of 500.00, while 620,00 received
// for 500,00 opens a refund of 120.00. With `unassigned` the dialog is a refund whatever the
// balance, and its limit is the money held by an open proforma, here 300 + 200.
TEST_F(TestPaymentDialogState, ItOpensAtWhatIsDueOrWhatMayBeReturned)
{
    Invoice invoice = companyDraft();
    invoice.state = QStringLiteral("issued");
    invoice.lines = {
        invoiceLine(QStringLiteral("Malowanie"), 1000, 50000, QStringLiteral("23"), QStringLiteral("gross"))};
    Invoice overpaid = invoice;
    overpaid.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 62000)});
    Invoice converted = proformaOf(100000, {50000});
    // A proforma already turned into an invoice has nothing unassigned to give back: its limit is
    // 0 although 500,00 was received.
    converted.convertedTo = QStringLiteral("a-converted-invoice");
    const Invoice open = proformaOf(100000, {30000, 20000});
    const struct {
        const char* name;
        Invoice document;
        bool unassigned;
        bool refund;
        qint64 limit;
        const char* amount;
    } cases[] = {
        {"500,00 due", invoice, false, false, 50000, "500.00"},
        {"overpaid by 120,00", overpaid, false, true, 12000, "120.00"},
        {"unassigned on an open proforma", open, true, true, 50000, "500.00"},
        {"unassigned on a converted proforma", converted, true, true, 0, "0.00"},
        {"unassigned on an invoice", invoice, true, true, 0, "0.00"},
    };
    for (const auto& row : cases) {
        PaymentDialogState state = dialog(row.document, row.unassigned);
        EXPECT_EQ(state.refund(), row.refund) << row.name;
        EXPECT_EQ(state.limit(), row.limit) << row.name;
        EXPECT_EQ(state.amountText(), QString::fromLatin1(row.amount)) << row.name;
        EXPECT_EQ(state.date(), QDate(2026, 3, 15));
    }
    EXPECT_NE(dialog(invoice).operationId(), dialog(invoice).operationId()) << "one operation per opened dialog";
}

// Offline here means that the amount passed the local checks and the operation was tried. The rows
// 120 and 12,5 show that the limit itself and a comma decimal are accepted, while 120,01 is one
// grosz over, and the space in "1 000" is no thousands separator.
TEST_F(TestPaymentDialogState, WrongAmountsAreRefusedBeforeAnythingIsSent)
{
    Invoice overpaid = companyDraft();
    overpaid.state = QStringLiteral("issued");
    overpaid.lines = {
        invoiceLine(QStringLiteral("Malowanie"), 1000, 50000, QStringLiteral("23"), QStringLiteral("gross"))};
    overpaid.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 62000)});
    const QString refused = QStringLiteral("Podaj poprawną kwotę. Zwrot nie może przekraczać salda do zwrotu.");
    const QString offline = QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po "
                                           "połączeniu z internetem, aby sprawdzić wynik operacji.");
    const struct {
        const char* text;
        QString message;
    } refunds[] = {
        {"120,01", refused}, {"0", refused}, {"-10", refused}, {"1 000", refused},
        {"sto", refused},    {"", refused},  {"120", offline}, {"12,5", offline},
    };
    for (const auto& row : refunds) {
        // Each row gets a fresh state, so an error left by the row before cannot pass for this
        // one's.
        PaymentDialogState state = dialog(overpaid);
        state.setAmountText(QString::fromUtf8(row.text));
        EXPECT_FALSE(test::runTask(state.submit()));
        EXPECT_EQ(state.errorText(), row.message) << row.text;
    }
    // Without the 620,00 received, the same document has 500,00 due, and the dialog turns from a
    // refund into a payment.
    Invoice due = overpaid;
    due.payments = Json::array();
    PaymentDialogState payment = dialog(due);
    payment.setAmountText(QStringLiteral("1000000000,01"));
    EXPECT_FALSE(test::runTask(payment.submit()));
    EXPECT_EQ(payment.errorText(), refused) << "above 1,000,000,000.00";
}

// The first day is the earlier of the issue date and today: a document issued on 1 March may be
// paid from that day, one dated 2 April only on 15 March. An empty issue date also gives today.
// The range thus holds at least one day.
TEST_F(TestPaymentDialogState, ThePaymentDayRunsToTodayFromTheIssueOrFromTodayForADocumentDatedAhead)
{
    Invoice document = companyDraft();
    document.state = QStringLiteral("issued");
    const struct {
        const char* issueDate;
        QDate first;
    } cases[] = {
        {"2026-03-01", {2026, 3, 1}},
        {"2026-03-15", {2026, 3, 15}},
        {"2026-04-02", {2026, 3, 15}},
        {"", {2026, 3, 15}},
    };
    for (const auto& row : cases) {
        document.issueDate = QString::fromLatin1(row.issueDate);
        PaymentDialogState state = dialog(document);
        EXPECT_EQ(state.firstDay(), row.first) << row.issueDate;
        EXPECT_EQ(state.lastDay(), QDate(2026, 3, 15));
        EXPECT_LE(state.firstDay(), state.lastDay());
    }
}

} // namespace
} // namespace tinctoria
