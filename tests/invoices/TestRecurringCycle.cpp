// Recurring invoices without the dialog: the month arithmetic, the draft ids, which invoices repeat, when a cycle is
// due, and the draft a cycle makes.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/settings/RecurringInvoiceDue.h"
#include "invoices/store/RecurringCycle.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace tinctoria {
namespace {

using test::sampleInvoice;

// A plain issued invoice that may repeat. The default date is the 31st, so that month steps have
// to deal with shorter months.
Invoice issuedSource(const QString& issueDate = QStringLiteral("2025-01-31"))
{
    Invoice source = sampleInvoice(QStringLiteral("3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f"));
    source.state = QStringLiteral("issued");
    source.number = QStringLiteral("FV/0007/2025");
    source.issueDate = issueDate;
    source.saleDate = issueDate;
    return source;
}

TEST(TestRecurringCycle, MonthsKeepTheDayOrTakeTheLastDayOfAShorterMonth)
{
    // Only a day the target month lacks is cut: 31 January plus one month gives 28 February, or 29
    // in 2024, but plus two gives 31 March. Steps may cross several years, as 25 months from
    // January 2025 end in February 2027. A date not in ISO form gives a null QDate, written {}
    // here.
    const struct {
        const char* date;
        int months;
        QDate expected;
    } cases[] = {
        {"2025-01-31", 1, {2025, 2, 28}},  {"2025-01-31", 2, {2025, 3, 31}},
        {"2024-01-31", 1, {2024, 2, 29}},  {"2025-11-30", 3, {2026, 2, 28}},
        {"2025-12-15", 1, {2026, 1, 15}},  {"2025-03-31", 12, {2026, 3, 31}},
        {"2024-02-29", 12, {2025, 2, 28}}, {"2025-05-31", 0, {2025, 5, 31}},
        {"2025-01-15", 25, {2027, 2, 15}}, {"31.01.2025", 1, {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(addMonthsClamped(QString::fromLatin1(row.date), row.months), row.expected)
            << row.date << " + " << row.months;
}

TEST(TestRecurringCycle, EachDraftIsOneMonthStepFromTheAnchor)
{
    const QString company = QStringLiteral("0f6a2c4e-1b3d-4e5f-8a7b-9c0d1e2f3a4b");
    const Invoice source = issuedSource();
    // sequence counts months from the anchor, and next is the anchor plus that many months. It
    // starts at 1, giving 28 February.
    Json cycle = newRecurringCycle(source, company);
    EXPECT_EQ(cycle.at("anchor"), "2025-01-31");
    EXPECT_EQ(cycle.at("next"), "2025-02-28");
    EXPECT_EQ(cycle.at("sequence"), 1);
    EXPECT_EQ(cycle.at("months"), 1);
    EXPECT_EQ(json::qstr(cycle.at("draftId").get<std::string>()),
              recurringDraftId(company, source.id, QStringLiteral("2025-02-28")));
    // The step is taken from the anchor, not from the previous date. Stepping from 28 February
    // would give 28 March and lose the month end for good.
    cycle = advancedRecurringCycle(cycle, company);
    EXPECT_EQ(cycle.at("sequence"), 2);
    EXPECT_EQ(cycle.at("next"), "2025-03-31");
    EXPECT_EQ(json::qstr(cycle.at("draftId").get<std::string>()),
              recurringDraftId(company, source.id, QStringLiteral("2025-03-31")));

    // Switched to quarterly before its first draft: the first is still a month after the anchor, then every third.
    Json quarterly = newRecurringCycle(source, company);
    // Changing months leaves next as it was and takes effect at the following advance. The
    // sequence then goes from 1 to 1 + 3 = 4, which is 31 May, and on to 7, which is 31 August.
    quarterly["months"] = 3;
    EXPECT_EQ(quarterly.at("next"), "2025-02-28");
    quarterly = advancedRecurringCycle(quarterly, company);
    EXPECT_EQ(quarterly.at("sequence"), 4);
    EXPECT_EQ(quarterly.at("next"), "2025-05-31");
    quarterly = advancedRecurringCycle(quarterly, company);
    EXPECT_EQ(quarterly.at("next"), "2025-08-31");
}

TEST(TestRecurringCycle, TheDraftIdIsNamedByItsCycleAndDayOnEveryDevice)
{
    // The id has the shape of a UUID, with a fixed 5 opening the third group and a fixed a opening
    // the fourth.
    const QString id =
        recurringDraftId(QStringLiteral("company-1"), QStringLiteral("source-1"), QStringLiteral("2025-02-28"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-a[0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(id.at(14), QLatin1Char('5'));
    EXPECT_EQ(id.at(19), QLatin1Char('a'));
    // The remaining digits come from the SHA-256 of a prefix, the company, the source and the day,
    // joined with bars. The first group is hex digits 0 to 7. The last starts at digit 20, after
    // groups of 8, 4, 4 and 4. Changing the text or the order of its parts would change the ids of
    // drafts already made.
    const QByteArray digest =
        QCryptographicHash::hash("Tinctoria recurring|company-1|source-1|2025-02-28", QCryptographicHash::Sha256)
            .toHex();
    EXPECT_EQ(id.left(8), QString::fromLatin1(digest.left(8)));
    EXPECT_EQ(id.right(12), QString::fromLatin1(digest.mid(20, 12)));
    // Equal input gives an equal id, so two devices preparing the same cycle day arrive at one
    // draft. Another day or another company gives another id.
    EXPECT_EQ(recurringDraftId(QStringLiteral("company-1"), QStringLiteral("source-1"), QStringLiteral("2025-02-28")),
              id);
    EXPECT_NE(recurringDraftId(QStringLiteral("company-1"), QStringLiteral("source-1"), QStringLiteral("2025-03-31")),
              id);
    EXPECT_NE(recurringDraftId(QStringLiteral("company-2"), QStringLiteral("source-1"), QStringLiteral("2025-02-28")),
              id);
}

TEST(TestRecurringCycle, OnlyIssuedPlainInvoicesWithoutOrdersRepeat)
{
    // Starts from an invoice that may repeat and changes one thing, so a refusal can only come
    // from that change.
    const auto with = [](const std::function<void(Invoice&)>& change) {
        Invoice document = issuedSource();
        change(document);
        return document;
    };
    const struct {
        const char* name;
        Invoice document;
        bool source;
    } cases[] = {
        {"issued invoice", issuedSource(), true},
        {"draft", with([](Invoice& d) { d.state = "draft"; }), false},
        {"proforma", with([](Invoice& d) { d.kind = "proforma"; }), false},
        {"advance", with([](Invoice& d) { d.kind = "advance"; }), false},
        {"final", with([](Invoice& d) { d.kind = "final"; }), false},
        {"correction", with([](Invoice& d) { d.kind = "correction"; }), false},
        {"from an order", with([](Invoice& d) { d.orderId = "order-1"; }), false},
        {"for several orders", with([](Invoice& d) {
             // One order in extras is enough to refuse, even with orderId empty. An orders list
             // that is present but empty counts as no order.
             d.extras = Json{{"orders", Json::array({Json{{"id", "o"}}})}};
         }),
         false},
        {"empty orders list", with([](Invoice& d) {
             d.extras = Json{{"orders", Json::array()}};
         }),
         true},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(isRecurringSource(row.document), row.source) << row.name;
        if (!row.source) {
            // buildRecurringDraft makes the same check itself, so a caller that skips
            // isRecurringSource still gets no draft.
            EXPECT_EQ(test::thrownMessage([&] {
                          buildRecurringDraft(row.document, QStringLiteral("d"), QStringLiteral("2025-02-28"), 14);
                      }),
                      QStringLiteral("Cykl utwórz ze zwykłej faktury bez zlecenia. Zaliczki i korekty nie są "
                                     "szablonami cyklicznymi."))
                << row.name;
        }
    }
}

TEST(TestRecurringCycle, TheDraftIsACleanCopyDueAfterThePaymentDays)
{
    // The source gets a payment, a revision and a number, so that the draft's empty values show a
    // reset and not a lack of data.
    Invoice source = issuedSource();
    source.payments = Json::array({test::paymentEntry(QStringLiteral("p-1"), 12300)});
    source.revision = 3;
    source.notes = QStringLiteral("Abonament serwisowy");
    source.extras = Json{{"logo", "abc"}};
    const Invoice draft = buildRecurringDraft(source, QStringLiteral("draft-1"), QStringLiteral("2025-10-20"), 14);
    EXPECT_EQ(draft.id, QStringLiteral("draft-1"));
    EXPECT_EQ(draft.issueDate, QStringLiteral("2025-10-20"));
    EXPECT_EQ(draft.saleDate, QStringLiteral("2025-10-20"));
    // 14 days from 20 October: 11 to the end of the month and 3 more, so 3 November.
    EXPECT_EQ(draft.dueDate, QStringLiteral("2025-11-03"));
    EXPECT_EQ(draft.state, QStringLiteral("draft"));
    EXPECT_TRUE(draft.number.isEmpty());
    EXPECT_EQ(draft.revision, 0);
    EXPECT_TRUE(draft.payments.empty());
    EXPECT_EQ(draft.lines, source.lines);
    EXPECT_EQ(draft.notes, source.notes);
    EXPECT_EQ(draft.buyer, source.buyer);
    // The source's extras are kept, and its id is added as recurringSource, linking the draft to
    // where it came from.
    EXPECT_EQ(draft.extras, (Json{{"logo", "abc"}, {"recurringSource", json::utf8(source.id)}}));
    // 0 days is allowed and makes the draft due on its issue day. 366 and -1 are the first values
    // outside the range on either side.
    EXPECT_EQ(buildRecurringDraft(source, QStringLiteral("d"), QStringLiteral("2025-12-31"), 0).dueDate,
              QStringLiteral("2025-12-31"));
    EXPECT_EQ(test::thrownMessage([&] { buildRecurringDraft(source, "d", "2025-10-20", 366); }),
              QStringLiteral("Termin musi wynosić od 0 do 365 dni."));
    EXPECT_EQ(test::thrownMessage([&] { buildRecurringDraft(source, "d", "2025-10-20", -1); }),
              QStringLiteral("Termin musi wynosić od 0 do 365 dni."));
}

TEST(TestRecurringCycle, AForeignCurrencyDraftTakesItsRateAgain)
{
    Invoice source = issuedSource();
    // The currency is copied but the confirmed rate is not, since it belonged to the source's
    // date. The rate, its date and its table are emptied, the confirmation is withdrawn, and the
    // basis date moves to the draft's issue date.
    source.extras = Json{{"currency", "EUR"},      {"fxConfirmed", true},         {"fxRateMicros", 4251200},
                         {"fxDate", "2025-01-30"}, {"fxTable", "020/A/NBP/2025"}, {"fxBasisDate", "2025-01-31"}};
    const Invoice draft = buildRecurringDraft(source, QStringLiteral("d"), QStringLiteral("2025-02-28"), 14);
    EXPECT_EQ(draft.currency(), QStringLiteral("EUR"));
    EXPECT_EQ(draft.extras.at("fxConfirmed"), false);
    EXPECT_EQ(draft.extras.at("fxRateMicros"), 0);
    EXPECT_EQ(draft.extras.at("fxDate"), "");
    EXPECT_EQ(draft.extras.at("fxTable"), "");
    EXPECT_EQ(draft.extras.at("fxBasisDate"), "2025-02-28");
    EXPECT_EQ(draft.fxRateMicros(), 0);
}

TEST(TestRecurringCycle, ACycleIsDueFromItsDayUnlessPaused)
{
    // Today is passed in, so no fixed clock is needed. The day itself counts as due, and so does a
    // day already missed. A pause wins over the date, and a missing or null next is not due.
    const struct {
        const char* cycle;
        bool due;
    } cases[] = {
        {R"({"next":"2026-03-15"})", true},
        {R"({"next":"2026-03-14"})", true},
        {R"({"next":"2026-03-16"})", false},
        {R"({"next":"2026-03-15","paused":true})", false},
        {R"({"next":"2026-03-15","paused":false})", true},
        {R"({"source":"x"})", false},
        {R"({"next":null})", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(isRecurringInvoiceDue(Json::parse(row.cycle), QStringLiteral("2026-03-15")), row.due) << row.cycle;
    // Two of the four count: 1 March and 15 March. The paused one is left out although its day has
    // passed, and settings without a list give 0.
    const Json settings = Json::parse(R"({"recurringInvoices":[{"next":"2026-03-01"},{"next":"2026-03-15"},
        {"next":"2026-02-01","paused":true},{"next":"2026-04-01"}]})");
    EXPECT_EQ(dueRecurringInvoiceCount(settings, QStringLiteral("2026-03-15")), 2);
    EXPECT_EQ(dueRecurringInvoiceCount(Json::object(), QStringLiteral("2026-03-15")), 0);
}

} // namespace
} // namespace tinctoria
