// What the register says of a document: its payment, deadline and e-invoicing labels, their colours, the totals of
// a list and the receivables to watch.

#include "support/InvoiceFixtures.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "register/InvoiceDeadline.h"
#include "register/InvoiceTotals.h"
#include "register/KsefLabels.h"
#include "register/PaymentLabels.h"
#include "register/ReceivablesSummary.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;

// Passed in as today throughout, so the expected labels do not depend on the clock of the machine
// running the tests.
const QDate labelDay(2026, 3, 15);

// An issued invoice of 500,00 gross (net 406,50 + VAT 93,50) due on the day given, with the payments given.
Invoice issued(const QString& id, QDate due, std::initializer_list<qint64> payments = {})
{
    Invoice document = test::sampleInvoice(id);
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/") + id;
    document.lines = {
        invoiceLine(QStringLiteral("Malowanie"), 1000, 50000, QStringLiteral("23"), QStringLiteral("gross"))};
    document.dueDate = due.toString(Qt::ISODate);
    // Numbers the payment ids within a document, as in half-p1, so that several payments stay
    // distinct.
    int n = 0;
    for (const qint64 amount : payments)
        document.payments.push_back(paymentEntry(id + QStringLiteral("-p") + QString::number(++n), amount));
    return document;
}

TEST(TestInvoiceLabels, PaymentAndDeadlineOfEachKindOfDocument)
{
    // A zero gross counts as settled without any payment, even though the due date is still ten
    // days away.
    Invoice nothingToPay = issued(QStringLiteral("zero"), labelDay.addDays(10));
    nothingToPay.lines = {invoiceLine(QStringLiteral("Gratis"), 1000, 0)};
    Invoice converted = issued(QStringLiteral("proforma"), labelDay.addDays(-5));
    converted.kind = QStringLiteral("proforma");
    converted.convertedTo = QStringLiteral("fv-1");
    Invoice draft = issued(QStringLiteral("draft"), labelDay.addDays(-30));
    draft.state = QStringLiteral("draft");
    // The days are the due date minus today, so they are negative once late, and they are kept in
    // settled, refund, converted and draft states too. Lateness hides a part payment: 25000 of
    // 50000 due yesterday reads as overdue, while 100 paid with three days left reads as partly
    // paid. Soon covers 0 to 3 days, and an overpayment outranks a passed date.
    const struct {
        const char* name;
        Invoice document;
        const char* payment;
        const char* kind;
        InvoiceDeadlineState deadline;
        qint64 days;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {"gross 0, nothing paid", nothingToPay, "Rozliczona", "paid", InvoiceDeadlineState::settled, 10, "Rozliczona",
         "Rozliczona"},
        {"due yesterday, half paid", issued(QStringLiteral("half"), labelDay.addDays(-1), {25000}), "Po terminie",
         "error", InvoiceDeadlineState::overdue, -1, "1 dzień po terminie", "Po terminie"},
        {"four days late", issued(QStringLiteral("late"), labelDay.addDays(-4)), "Po terminie", "error",
         InvoiceDeadlineState::overdue, -4, "4 dni po terminie", "Po terminie"},
        {"due labelDay", issued(QStringLiteral("labelDay"), labelDay), "Do zapłaty", "invoice",
         InvoiceDeadlineState::soon, 0, "Termin dzisiaj", "Termin dzisiaj"},
        {"due tomorrow", issued(QStringLiteral("tomorrow"), labelDay.addDays(1)), "Do zapłaty", "invoice",
         InvoiceDeadlineState::soon, 1, "1 dzień do terminu", "Za 1 dzień"},
        {"due in 3 days", issued(QStringLiteral("three"), labelDay.addDays(3), {100}), "Częściowo opłacona", "partial",
         InvoiceDeadlineState::soon, 3, "3 dni do terminu", "Za 3 dni"},
        {"due in 4 days", issued(QStringLiteral("four"), labelDay.addDays(4)), "Do zapłaty", "invoice",
         InvoiceDeadlineState::onTime, 4, "Płatność w terminie", "W terminie"},
        {"overpaid, due last week", issued(QStringLiteral("over"), labelDay.addDays(-7), {60000}), "Do zwrotu",
         "refund", InvoiceDeadlineState::refund, -7, "Do zwrotu", "Do zwrotu"},
        {"converted proforma", converted, "Po terminie", "error", InvoiceDeadlineState::converted, -5, "Przekształcona",
         "Przekształcona"},
        {"draft", draft, "Szkic", "draft", InvoiceDeadlineState::draft, -30, "Szkic", "Szkic"},
    };
    for (const auto& c : cases) {
        // Computed once and handed to the label, the badge and the deadline, so that all three
        // judge the same sums.
        const InvoiceAmounts amounts = invoiceAmounts(c.document);
        EXPECT_EQ(paymentStateLabel(c.document, amounts, labelDay), QString::fromUtf8(c.payment)) << c.name;
        EXPECT_EQ(paymentBadgeKind(c.document, amounts, labelDay), QString::fromLatin1(c.kind)) << c.name;
        const InvoiceDeadline deadline = invoiceDeadline(c.document, amounts, labelDay);
        // Compares the state and the signed day count together.
        EXPECT_EQ(deadline, (InvoiceDeadline{c.deadline, c.days})) << c.name;
        EXPECT_EQ(invoiceDeadlineText(deadline), QString::fromUtf8(c.longText)) << c.name;
        EXPECT_EQ(deadlineShortText(deadline), QString::fromUtf8(c.shortText)) << c.name;
    }
    // The chip takes the conversion into account, whereas the plain payment label in the table
    // still calls the same proforma overdue.
    EXPECT_EQ(paymentChipLabel(converted, invoiceAmounts(converted), labelDay), QStringLiteral("Przekształcona"));
    EXPECT_EQ(deadlineBackground(InvoiceDeadlineState::soon), QColor(0xFF, 0xF1, 0xB8));
    EXPECT_EQ(deadlineColor(InvoiceDeadlineState::soon), QColor(0x80, 0x59, 0x00));
    // 8 % of 255 is 20,4, stored as 20. QColor's rgb() leaves the alpha out, so the next line
    // compares the hue alone.
    EXPECT_EQ(deadlineBackground(InvoiceDeadlineState::overdue).alpha(), 20) << "8 % of full opacity";
    EXPECT_EQ(deadlineBackground(InvoiceDeadlineState::overdue).rgb(), QColor(0xB4, 0x37, 0x47).rgb());
    EXPECT_EQ(paymentBadgeColor(QStringLiteral("error")), QColor(0xB4, 0x37, 0x47));
    EXPECT_EQ(paymentBadgeColor(QStringLiteral("partial")), QColor(0x8F, 0x62, 0x0B));
    // Uses the overload of invoiceDeadline that takes no amounts.
    EXPECT_EQ(deadlineTooltip(issued(QStringLiteral("t"), labelDay),
                              invoiceDeadline(issued(QStringLiteral("t"), labelDay), labelDay)),
              QStringLiteral("Termin: 15.03.2026 · Termin dzisiaj"));
}

TEST(TestInvoiceLabels, DaysAcrossTheSpringClockChangeAreCalendarDays)
{
    // Declared first, so the zone is in place before any local time below is built.
    const test::LocalZone warsaw;
    // The clocks go forward in the night of 28 to 29 March 2026: that day lasts 23 hours.
    const QDate sunday(2026, 3, 29);
    const Invoice tomorrow = issued(QStringLiteral("monday"), QDate(2026, 3, 30));
    const InvoiceDeadline deadline = invoiceDeadline(tomorrow, sunday);
    // From midnight to midnight is only 23 hours here; dividing by 24 would give 0 days and the
    // label for today.
    EXPECT_EQ(deadline, (InvoiceDeadline{InvoiceDeadlineState::soon, 1}));
    EXPECT_EQ(deadlineShortText(deadline), QStringLiteral("Za 1 dzień"));
    const Invoice inAWeek = issued(QStringLiteral("week"), QDate(2026, 4, 5));
    const Invoice inEightDays = issued(QStringLiteral("eight"), QDate(2026, 4, 6));
    // Due dates of 5 and 6 April are 7 and 8 days away, and only the first may count. In hours the
    // second is 191, which divided by 24 is 7 whole days, so counting that way would let it in and
    // double the sum.
    const ReceivablesSummary summary =
        ReceivablesSummary::compute({&inAWeek, &inEightDays}, *Instant::fromLocalFields(2026, 3, 29, 10));
    EXPECT_EQ(summary.dueWithin7Days, 50000) << "7 days ahead across the change, not 6 days and 23 hours";
}

TEST(TestInvoiceLabels, EInvoicingTextsAndIcons)
{
    // Keyed by invoice id, which is why the documents in the table reuse accepted, odd and
    // stateless as their ids.
    KsefStatusMap statuses;
    statuses.insert(QStringLiteral("accepted"), Json{{"invoiceId", "accepted"}, {"state", "accepted"}});
    statuses.insert(QStringLiteral("odd"), Json{{"invoiceId", "odd"}, {"state", "lost"}});
    statuses.insert(QStringLiteral("stateless"), Json{{"invoiceId", "stateless"}});
    Invoice proforma = issued(QStringLiteral("pro"), labelDay);
    proforma.kind = QStringLiteral("proforma");
    Invoice draft = issued(QStringLiteral("draft"), labelDay);
    draft.state = QStringLiteral("draft");
    // Being a proforma outranks being a draft, and being a draft outranks an unavailable service,
    // which in turn hides a stored accepted status. A missing entry and an entry without a state
    // both read as not sent, while an unknown state asks for checking.
    const struct {
        const char* name;
        Invoice document;
        bool unavailable;
        const char* text;
        const char* icon;
    } cases[] = {
        {"accepted", issued(QStringLiteral("accepted"), labelDay), false, "Przyjęta", "check"},
        {"no status object", issued(QStringLiteral("unknown"), labelDay), false, "Niewysłana", "cloud"},
        {"no state", issued(QStringLiteral("stateless"), labelDay), false, "Niewysłana", "cloud"},
        {"a state of its own", issued(QStringLiteral("odd"), labelDay), false, "Wymaga sprawdzenia", "cloud"},
        {"issued proforma", proforma, false, "Poza KSeF", "cloud"},
        {"draft", draft, false, "Szkic", "draft"},
        {"draft proforma",
         [&] {
             // Works on a copy, because the row above needs the proforma to remain issued.
             Invoice d = proforma;
             d.state = QStringLiteral("draft");
             return d;
         }(),
         false, "Poza KSeF", "cloud"},
        {"accepted while unavailable", issued(QStringLiteral("accepted"), labelDay), true, "Status niedostępny",
         "cloud"},
        {"draft while unavailable", draft, true, "Szkic", "draft"},
    };
    for (const auto& [name, document, unavailable, text, icon] : cases) {
        const QString badge = ksefBadgeText(document, statuses, unavailable);
        EXPECT_EQ(badge, QString::fromUtf8(text)) << name;
        // The icon is chosen from the badge's text, not from the state, so rewording a label can
        // change its icon.
        EXPECT_EQ(ksefBadgeIcon(badge), QString::fromLatin1(icon)) << name;
    }
    // States are matched with regard to case: Accepted with a capital is treated as unknown.
    const std::pair<const char*, const char*> labels[] = {
        {"not_sent", "Niewysłana"},      {"registered", "W kolejce"},
        {"sending", "Wysyłanie"},        {"submitted", "Oczekiwanie na wynik"},
        {"processing", "Przetwarzanie"}, {"accepted", "Przyjęta"},
        {"rejected", "Odrzucona"},       {"Accepted", "Wymaga sprawdzenia"},
    };
    for (const auto& [state, label] : labels)
        EXPECT_EQ(ksefStateLabel(QString::fromLatin1(state)), QString::fromUtf8(label)) << state;
    EXPECT_EQ(ksefBadgeIcon(QStringLiteral("Odrzucona")), QStringLiteral("error"));
}

TEST(TestInvoiceLabels, TotalsCountIssuedInvoicesOfOneCurrency)
{
    const Invoice half = issued(QStringLiteral("half"), labelDay, {25000});
    const Invoice over = issued(QStringLiteral("over"), labelDay, {60000});
    Invoice proforma = issued(QStringLiteral("pro"), labelDay);
    proforma.kind = QStringLiteral("proforma");
    Invoice draft = issued(QStringLiteral("draft"), labelDay);
    draft.state = QStringLiteral("draft");
    // Two issued invoices of 50000 make 100000 gross, with 25000 + 60000 = 85000 paid. The 25000
    // still owed and the 10000 overpaid are reported separately rather than offset, and the
    // proforma and the draft add nothing.
    EXPECT_EQ(InvoiceTotals::compute({&half, &over, &proforma, &draft}), (InvoiceTotals{100000, 85000, 25000, 10000}));
    EXPECT_EQ(InvoiceTotals::compute({}), InvoiceTotals{});

    Invoice euro = issued(QStringLiteral("euro"), labelDay);
    euro.extras = Json{{"currency", "EUR"}};
    try {
        // The proforma would not be summed, yet its currency counts.
        InvoiceTotals::compute({&proforma, &euro});
        // Reached only if no exception was thrown, so a silent sum fails the test.
        ADD_FAILURE() << "mixed currencies were summed";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Podsumuj każdą walutę osobno."));
    }
}

TEST(TestInvoiceLabels, ReceivablesToWatch)
{
    const Invoice overdueHalf = issued(QStringLiteral("a"), labelDay.addDays(-1), {25000});
    const Invoice inSeven = issued(QStringLiteral("b"), labelDay.addDays(7));
    const Invoice inEight = issued(QStringLiteral("c"), labelDay.addDays(8));
    const Invoice overpaid = issued(QStringLiteral("d"), labelDay.addDays(-7), {60000});
    Invoice correction = issued(QStringLiteral("e"), labelDay);
    correction.kind = QStringLiteral("correction");
    correction.lines = {
        invoiceLine(QStringLiteral("Zwrot"), 1000, -20000, QStringLiteral("23"), QStringLiteral("gross"))};
    // Part of the refund has been paid out: -20000 gross less -10000 paid leaves -10000, an amount
    // owed to the client.
    correction.payments = Json::array({paymentEntry(QStringLiteral("e-1"), -10000)});
    Invoice converted = issued(QStringLiteral("f"), labelDay.addDays(-3));
    converted.kind = QStringLiteral("proforma");
    Invoice convertedInvoice = issued(QStringLiteral("g"), labelDay.addDays(-3));
    // An invoice marked as converted is left out in the same way as the proforma above, otherwise
    // its 50000 would add to the overdue and outstanding sums.
    convertedInvoice.convertedTo = QStringLiteral("x");
    // One minute before midnight, so the invoice due in seven days counts only if the comparison
    // goes by calendar day.
    const ReceivablesSummary summary = ReceivablesSummary::compute(
        {&overdueHalf, &inSeven, &inEight, &overpaid, &correction, &converted, &convertedInvoice},
        *Instant::fromLocalFields(2026, 3, 15, 23, 59));
    ReceivablesSummary expected;
    // The three terms are the unpaid half of the overdue invoice and the two invoices due in 7 and
    // 8 days; overpayments do not reduce the sum.
    expected.outstanding = 25000 + 50000 + 50000;
    expected.partlyPaidRemainder = 25000;
    expected.overdueAmount = 25000;
    expected.overdueCount = 1;
    // Only the invoice due on the seventh day counts. The overdue one is reported in its own
    // fields and the one due on the eighth day is too late.
    expected.dueWithin7Days = 50000;
    // Overpayments are split by the sign of the gross: the correction's 10000 belongs here, and
    // the invoice paid 60000 against 50000 goes to the others.
    expected.overpaidNegativeGross = 10000;
    expected.overpaidOthers = 10000;
    EXPECT_EQ(summary, expected);
}

} // namespace
} // namespace tinctoria
