// Which documents the register shows for a view, and in which order.

#include "support/InvoiceFixtures.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "register/VisibleInvoices.h"

#include <algorithm>
#include <functional>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;

// Stands for today in the indexes built here. Due dates are judged against it: 2026-03-14 in
// PaymentAndDocumentFilters is one day past and counts as overdue.
const QDate listDay(2026, 3, 15);

// An issued document is numbered "FV/" plus its id, so sorting by number equals sorting by id, as
// most expected lists assume. In another state the number stays empty, which puts a draft ahead of
// numbered documents. The single line comes to 50000 gross, the amount payments are measured
// against.
Invoice document(const QString& id, const QString& kind = QStringLiteral("invoice"),
                 const QString& state = QStringLiteral("issued"))
{
    Invoice made = test::sampleInvoice(id, kind);
    made.state = state;
    made.number = state == u"issued" ? QStringLiteral("FV/") + id : QString();
    made.lines = {invoiceLine(QStringLiteral("Malowanie"), 1000, 50000, QStringLiteral("23"), QStringLiteral("gross"))};
    return made;
}

// Takes the document by value, so the caller's own stays unpaid. The payment id derives from the
// document id; a second call would repeat it. Against the total of 50000, 10000 is a part payment,
// 50000 settles and 60000 overpays.
Invoice paid(Invoice made, qint64 amount)
{
    made.payments.push_back(paymentEntry(made.id + QStringLiteral("-p"), amount));
    return made;
}

// visibleInvoices() yields positions in the index, looked up here in the order given. Comparing
// the result therefore checks both which documents are shown and how they are sorted.
QStringList shownIds(const RegisterIndex& index, const RegisterView& view)
{
    QStringList ids;
    for (const int position : visibleInvoices(index, view))
        ids.append(index.document(position).id);
    return ids;
}

// By default no document has an e-invoicing status, the statuses count as available and no order
// narrows the list.
RegisterIndex indexOf(const QList<Invoice>& documents, const KsefStatusMap& statuses = {}, bool unavailable = false,
                      std::optional<QString> order = std::nullopt)
{
    return RegisterIndex(documents, statuses, unavailable, listDay, order);
}

// Sort column and direction are set before the change runs, so a case can override them; other
// fields keep what RegisterView starts with. Column 0 is the document number.
RegisterView viewWith(const std::function<void(RegisterView&)>& change)
{
    RegisterView view;
    view.sortColumn = 0;
    view.ascending = true;
    change(view);
    return view;
}

TEST(TestVisibleInvoices, SearchFindsNumberBuyerNipAndOrderInLowerCase)
{
    Invoice march = document(QStringLiteral("1"));
    march.number = QStringLiteral("FV/2025/03/0001");
    Invoice yellow = document(QStringLiteral("2"));
    yellow.buyer = test::partyMap("Żółty Lakier", "", "");
    Invoice byNip = document(QStringLiteral("3"));
    // The tax number is a JSON number here, not a string, and must still be found as text.
    byNip.buyer = Json{{"name", "Stal"}, {"nip", 5261041727LL}};
    Invoice byOrder = document(QStringLiteral("4"));
    byOrder.orderNumber = QStringLiteral("ZL/2026/0042");
    const RegisterIndex index = indexOf({march, yellow, byNip, byOrder});
    // The search ignores case and outer spaces but not diacritics: "ŻÓŁTY" finds "Żółty Lakier",
    // "zolty" finds nothing. An empty search keeps the four documents in number order, where
    // "FV/2" is a prefix of "FV/2025/03/0001" and so precedes it: 2, 1, 3, 4.
    const struct {
        const char* search;
        QStringList ids;
    } cases[] = {
        {"fv/2025", {"1"}}, {"  FV/2025/03  ", {"1"}}, {"zolty", {}},           {"żółty", {"2"}},
        {"ŻÓŁTY", {"2"}},   {"5261041727", {"3"}},     {"zl/2026/0042", {"4"}}, {"", {"2", "1", "3", "4"}},
    };
    for (const auto& [search, ids] : cases)
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) { v.search = QString::fromUtf8(search); })), ids)
            << search;
}

// The texts are searched together: a match belongs to the one document it lies in, also after a name whose lower
// case is longer than the name ("İ" lowers to two units), and never reaches across from one text into the next.
TEST(TestVisibleInvoices, AMatchBelongsToTheOneDocumentItLiesIn)
{
    Invoice izmir = document(QStringLiteral("1"));
    izmir.buyer = test::partyMap("İzmir Boya", "", "");
    izmir.orderNumber = QStringLiteral("ZL/7");
    Invoice kowalski = document(QStringLiteral("2"));
    kowalski.buyer = test::partyMap("Kowalski", "", "");
    Invoice nowak = document(QStringLiteral("3"));
    nowak.buyer = test::partyMap("Nowak", "", "");
    nowak.orderNumber = QStringLiteral("ZL/9");
    const RegisterIndex index = indexOf({izmir, kowalski, nowak});
    // "fv/3 nowak" spans the number and the buyer of document 3 and still matches, since both
    // belong to one document. The search with QChar(0) glues the order number of document 1 to the
    // number of document 2 and must find nothing, even if the joined texts are separated by that
    // character.
    const struct {
        QString search;
        QStringList ids;
    } cases[] = {
        {QStringLiteral("İZMIR"), {"1"}},         {QStringLiteral("boya"), {"1"}},
        {QStringLiteral("kowal"), {"2"}},         {QStringLiteral("fv/3 nowak"), {"3"}},
        {QStringLiteral("zl/9"), {"3"}},          {QStringLiteral("zl/"), {"1", "3"}},
        {QStringLiteral("fv/"), {"1", "2", "3"}}, {QStringLiteral("zl/7") + QChar(0) + QStringLiteral("fv/2"), {}},
        {QStringLiteral("nowak x"), {}},
    };
    for (const auto& [search, ids] : cases)
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) { v.search = search; })), ids) << search.toStdString();
}

TEST(TestVisibleInvoices, APeriodKeepsItsLastDayAndNotTheNext)
{
    // The short day below exists only in a zone that moves its clocks on 30 March 2025, so this is
    // set up before an index is built.
    const test::LocalZone warsaw;
    Invoice last = document(QStringLiteral("last"));
    last.issueDate = QStringLiteral("2025-03-31");
    Invoice next = document(QStringLiteral("next"));
    next.issueDate = QStringLiteral("2025-04-01");
    Invoice first = document(QStringLiteral("first"));
    first.issueDate = QStringLiteral("2025-03-01");
    Invoice before = document(QStringLiteral("before"));
    before.issueDate = QStringLiteral("2025-02-28");
    // 30 March 2025 lasts 23 hours: its end plus 24 hours would reach into 31 March.
    Invoice afterShortDay = document(QStringLiteral("after-short"));
    afterShortDay.issueDate = QStringLiteral("2025-03-31");
    // Both ends of the range count as whole days: 1 and 31 March stay in, while 28 February and 1
    // April, each one day outside, drop out.
    const RegisterIndex index = indexOf({last, next, first, before});
    EXPECT_EQ(shownIds(index, viewWith([](RegisterView& v) {
                           v.period = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
                       })),
              (QStringList{"first", "last"}));
    EXPECT_EQ(shownIds(indexOf({afterShortDay}), viewWith([](RegisterView& v) {
                           v.period = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 30)};
                       })),
              QStringList{});
}

TEST(TestVisibleInvoices, PaymentAndDocumentFilters)
{
    Invoice partly = paid(document(QStringLiteral("partly")), 10000);
    partly.lines = {
        invoiceLine(QStringLiteral("Malowanie"), 1000, 50000, QStringLiteral("23"), QStringLiteral("gross"))};
    const Invoice unpaid = document(QStringLiteral("unpaid"));
    const Invoice full = paid(document(QStringLiteral("full")), 50000);
    const Invoice over = paid(document(QStringLiteral("over")), 60000);
    Invoice late = document(QStringLiteral("late"));
    // One day before listDay and unpaid, so the document belongs under "Po terminie" and under "Do
    // zapłaty" as well.
    late.dueDate = QStringLiteral("2026-03-14");
    // The draft and both proformas carry a payment of 100, yet none of them may appear under
    // "Częściowo opłacone".
    const Invoice draft =
        paid(document(QStringLiteral("draft"), QStringLiteral("invoice"), QStringLiteral("draft")), 100);
    const Invoice proforma = paid(document(QStringLiteral("proforma"), QStringLiteral("proforma")), 100);
    Invoice converted = paid(document(QStringLiteral("converted"), QStringLiteral("proforma")), 100);
    converted.convertedTo = QStringLiteral("fv");
    const Invoice advance = document(QStringLiteral("advance"), QStringLiteral("advance"));
    const Invoice finalInvoice = document(QStringLiteral("final"), QStringLiteral("final"));
    const Invoice correction = document(QStringLiteral("correction"), QStringLiteral("correction"));
    const RegisterIndex index =
        indexOf({partly, unpaid, full, over, late, draft, proforma, converted, advance, finalInvoice, correction});
    // Filters overlap: "late" and "partly" are also under "Do zapłaty", and "correction" is there,
    // under "Korekty" and in the workspace of that name. The overpaid document is under "Do
    // zwrotu", not "Opłacone". A converted proforma stays listed. An unknown filter name shows
    // nothing rather than the whole list.
    const struct {
        const char* workspace;
        const char* filter;
        QStringList ids;
    } cases[] = {
        {"Sprzedaż", "Częściowo opłacone", {"partly"}},
        {"Sprzedaż", "Do zapłaty", {"advance", "correction", "final", "late", "partly", "unpaid"}},
        {"Sprzedaż", "Opłacone", {"full"}},
        {"Sprzedaż", "Do zwrotu", {"over"}},
        {"Sprzedaż", "Po terminie", {"late"}},
        {"Sprzedaż", "Szkice", {"draft"}},
        {"Sprzedaż", "Korekty", {"correction"}},
        {"Proformy", "Częściowo opłacone", {}},
        {"Proformy", "Wszystkie", {"converted", "proforma"}},
        {"Zaliczki i rozliczenia", "Wszystkie", {"advance", "final"}},
        {"Zaliczki i rozliczenia", "Zaliczki", {"advance"}},
        {"Zaliczki i rozliczenia", "Końcowe", {"final"}},
        {"Korekty", "Wszystkie", {"correction"}},
        {"Zakupy", "Szkice", {"draft"}},
        {"Sprzedaż", "Nieznany", {}},
    };
    // One index serves these cases, since workspace and filter belong to the view. The names go
    // through fromUtf8 because Latin-1 cannot hold their Polish letters.
    for (const auto& [workspace, filter, ids] : cases) {
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) {
                               v.workspace = QString::fromUtf8(workspace);
                               v.filter = QString::fromUtf8(filter);
                           })),
                  ids)
            << workspace << " / " << filter;
    }
}

TEST(TestVisibleInvoices, EInvoicingFilters)
{
    // Pairs a document id with its stored status; the id need not equal the state. "queued" is
    // stored as "registered", and "failed" is "accepted" with refreshError set, which outweighs
    // the accepted state.
    const QList<std::pair<const char*, Json>> states = {
        {"accepted", Json{{"state", "accepted"}}},  {"rejected", Json{{"state", "rejected"}}},
        {"queued", Json{{"state", "registered"}}},  {"processing", Json{{"state", "processing"}}},
        {"odd", Json{{"state", "cancelled"}}},      {"failed", Json{{"state", "accepted"}, {"refreshError", true}}},
        {"sent-none", Json{{"state", "not_sent"}}},
    };
    QList<Invoice> documents;
    KsefStatusMap statuses;
    for (const auto& [id, status] : states) {
        documents.append(document(QString::fromLatin1(id)));
        statuses.insert(QString::fromLatin1(id), status);
    }
    // These two get no entry in the status map. They count as "none", just like the stored state
    // "not_sent", each in its own workspace.
    documents.append(document(QStringLiteral("draft"), QStringLiteral("invoice"), QStringLiteral("draft")));
    documents.append(document(QStringLiteral("proforma"), QStringLiteral("proforma")));
    // "registered" and "processing" are both pending; "cancelled" and the failed refresh go to
    // review. With statuses unavailable the stored ones are disregarded: "accepted" and even
    // "none" come out empty, and the whole sales list moves to review, the draft included.
    const struct {
        const char* workspace;
        const char* filter;
        bool unavailable;
        QStringList ids;
    } cases[] = {
        {"Sprzedaż", "none", false, {"draft", "sent-none"}},
        {"Proformy", "none", false, {"proforma"}},
        {"Sprzedaż", "accepted", false, {"accepted"}},
        {"Sprzedaż", "rejected", false, {"rejected"}},
        {"Sprzedaż", "pending", false, {"processing", "queued"}},
        {"Sprzedaż", "review", false, {"failed", "odd"}},
        {"Sprzedaż",
         "all",
         false,
         {"draft", "accepted", "failed", "odd", "processing", "queued", "rejected", "sent-none"}},
        {"Sprzedaż", "accepted", true, {}},
        {"Sprzedaż", "none", true, {}},
        {"Sprzedaż",
         "review",
         true,
         {"draft", "accepted", "failed", "odd", "processing", "queued", "rejected", "sent-none"}},
    };
    for (const auto& [workspace, filter, unavailable, ids] : cases) {
        // Availability is fixed when the index is constructed, so each case needs an index of its
        // own.
        const RegisterIndex index = indexOf(documents, statuses, unavailable);
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) {
                               v.workspace = QString::fromUtf8(workspace);
                               v.ksefFilter = QString::fromLatin1(filter);
                           })),
                  ids)
            << workspace << " / " << filter << (unavailable ? " (unavailable)" : "");
    }
}

TEST(TestVisibleInvoices, CurrencyMethodAndOrderKeepTheirOwn)
{
    Invoice euro = document(QStringLiteral("euro"));
    euro.extras = Json{{"currency", "EUR"}};
    Invoice cash = document(QStringLiteral("cash"));
    cash.method = QStringLiteral("Gotówka");
    Invoice own = document(QStringLiteral("own"));
    own.orderId = QStringLiteral("order-1");
    Invoice bundle = document(QStringLiteral("bundle"));
    // The wanted order-1 stands second, so looking at just the first entry would miss this
    // document.
    bundle.extras = Json{{"orders", Json::array({Json{{"id", "order-2"}}, Json{{"id", "order-1"}}})}};
    const QList<Invoice> documents{euro, cash, own, bundle};
    // The euro document is missing although no currency was chosen: the view's initial currency
    // leaves EUR out.
    EXPECT_EQ(shownIds(indexOf(documents), viewWith([](RegisterView&) {})), (QStringList{"bundle", "cash", "own"}));
    EXPECT_EQ(shownIds(indexOf(documents), viewWith([](RegisterView& v) { v.currency = QStringLiteral("EUR"); })),
              QStringList{"euro"});
    EXPECT_EQ(
        shownIds(indexOf(documents), viewWith([](RegisterView& v) { v.methodFilter = QStringLiteral("Gotówka"); })),
        QStringList{"cash"});
    // The order narrows the index, not the view. Both ways of belonging count: the orderId of
    // "own" and the list in the extras of "bundle".
    EXPECT_EQ(shownIds(indexOf(documents, {}, false, QStringLiteral("order-1")), viewWith([](RegisterView&) {})),
              (QStringList{"bundle", "own"}));
}

TEST(TestVisibleInvoices, SortsByTheColumnWithIdsBreakingTiesBothWays)
{
    // The ids run against the variable names: a carries "b-id" and b carries "a-id". A tie left in
    // input order would therefore fail the ascending due date case.
    Invoice a = paid(document(QStringLiteral("b-id")), 100);
    a.dueDate = QStringLiteral("2026-04-01");
    a.buyer = test::partyMap("zeta", "", "");
    Invoice b = document(QStringLiteral("a-id"));
    b.dueDate = QStringLiteral("2026-04-01");
    b.buyer = test::partyMap("Zeta", "", "");
    Invoice c = paid(document(QStringLiteral("c-id")), 50000);
    c.dueDate = QStringLiteral("2026-03-20");
    c.buyer = test::partyMap("Ćma", "", "");
    c.lines = {invoiceLine(QStringLiteral("Duża"), 1000, 90000, QStringLiteral("23"), QStringLiteral("gross"))};
    const RegisterIndex index = indexOf({a, b, c});
    // Column 3 is the due date: c comes first with 20 March, the others tie on 1 April and go by
    // id, and descending flips that tie too. Column 5 is the total, 90000 against 50000 twice.
    // Column 6 is what is left to pay: 90000 - 50000 = 40000, then 50000 - 100 = 49900, then
    // 50000. Column 7 puts the two partly paid documents before the unpaid one.
    const struct {
        int column;
        bool ascending;
        QStringList ids;
    } cases[] = {
        {3, true, {"c-id", "a-id", "b-id"}},
        {3, false, {"b-id", "a-id", "c-id"}},
        // Upper case before lower case, letters with diacritics after the plain ones.
        {1, true, {"a-id", "b-id", "c-id"}},
        {5, false, {"c-id", "b-id", "a-id"}},
        {6, true, {"c-id", "b-id", "a-id"}},
        {7, true, {"b-id", "c-id", "a-id"}},
    };
    for (const auto& [column, ascending, ids] : cases) {
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) {
                               v.sortColumn = column;
                               v.ascending = ascending;
                           })),
                  ids)
            << column << (ascending ? " ascending" : " descending");
    }
}

// Texts that share long starts, run past the packed units, repeat or hold one another, and ids that share their
// start too: the order is the one of comparing the whole texts, ties by the whole ids.
TEST(TestVisibleInvoices, TextColumnsOrderAsTheirWholeTexts)
{
    const QStringList numbers{
        QStringLiteral("FV/2026/03/0001"),           QStringLiteral("FV/2026/03/00010"),
        QStringLiteral("FV/2026/03/0001/korekta-B"), QStringLiteral("FV/2026/03/0001/korekta-A"),
        QStringLiteral("FV/2026/03/0001"),           QStringLiteral("FV/2026/03/"),
        QStringLiteral("FV/2026/03/0002"),           QStringLiteral("FV/2026/03/0001/korekta-A"),
    };
    const QStringList buyers{QStringLiteral("Zakład Ślusarski Józef Wąs — oddział w Łodzi"),
                             QStringLiteral("Zakład Ślusarski Józef Wąs — oddział w Krakowie"),
                             QStringLiteral("Zakład Ślusarski Józef Wąs"), QStringLiteral("")};
    const QStringList issueDays{QStringLiteral("2026-03-02"), QStringLiteral("2026-03-01"),
                                QStringLiteral("2026-03-02")};
    QList<Invoice> documents;
    // 7 and 40 share no factor, so (i * 7) % 40 gives each value from 0 to 39 once: i = 1 makes
    // doc-000007, i = 6 makes doc-000002. Ids are unique but out of input order. The text lists
    // repeat after 8, 4 and 3 entries, so many documents share a text and are ordered by id.
    for (int i = 0; i < 40; ++i) {
        Invoice made = document(QStringLiteral("doc-%1").arg((i * 7) % 40, 6, 10, QLatin1Char('0')));
        made.number = numbers.at(i % numbers.size());
        made.buyer = test::partyMap(buyers.at(i % buyers.size()).toUtf8().constData(), "", "");
        made.issueDate = issueDays.at(i % issueDays.size());
        documents.append(made);
    }
    // One issue day that is no date orders that column by the texts.
    QList<Invoice> withText = documents;
    // Changes the copy alone. As text, "2026-3-1" sorts after the "2026-03" days because "3" is
    // greater than "0"; read as a date it would fall on 1 March, among the earliest.
    withText[5].issueDate = QStringLiteral("2026-3-1");

    // Works out the wanted order independently of the register, by the full text and then the id.
    // Ids are unique, so no two documents compare equal and std::sort not being stable cannot
    // matter.
    const auto expected = [](const QList<Invoice>& list, const std::function<QString(const Invoice&)>& key) {
        QList<Invoice> sorted = list;
        std::sort(sorted.begin(), sorted.end(), [&](const Invoice& a, const Invoice& b) {
            const QString left = key(a);
            const QString right = key(b);
            return left != right ? left < right : a.id < b.id;
        });
        QStringList ids;
        for (const Invoice& made : sorted)
            ids.append(made.id);
        return ids;
    };
    const auto number = [](const Invoice& made) { return made.number; };
    const auto buyer = [](const Invoice& made) {
        return QString::fromStdString(made.buyer.at("name").get<std::string>());
    };
    const auto issueDay = [](const Invoice& made) { return made.issueDate; };
    const struct {
        const QList<Invoice>* list;
        int column;
        std::function<QString(const Invoice&)> key;
    } cases[] = {
        {&documents, 0, number},
        {&documents, 1, buyer},
        {&documents, 2, issueDay},
        {&withText, 2, issueDay},
    };
    for (const auto& [list, column, key] : cases) {
        const RegisterIndex index = indexOf(*list);
        const QStringList ascending = expected(*list, key);
        // Descending is the exact reverse because the tie-break by id turns round together with
        // the column.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) { v.sortColumn = column; })), ascending) << column;
        EXPECT_EQ(shownIds(index, viewWith([&](RegisterView& v) {
                               v.sortColumn = column;
                               v.ascending = false;
                           })),
                  descending)
            << column;
    }
}

} // namespace
} // namespace tinctoria
