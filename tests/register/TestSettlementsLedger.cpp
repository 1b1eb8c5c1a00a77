// The settlements ledger: its rows of sales documents and received invoices, the counterparty key, how rows stand on
// a day, the filters, the totals and the guarded reload and open actions.

#include "purchases/PurchasesFixture.h"
#include "support/InvoiceFixtures.h"
#include "support/ThrownMessage.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "register/ledger/SettlementRows.h"
#include "register/ledger/SettlementsLedgerState.h"
#include "register/ledger/SettlementsSource.h"

namespace tinctoria {
namespace {

using test::FaXmlFixture;
using test::paymentEntry;
using test::runTask;

// The counterparty key comes from the id, so rows with different ids belong to different parties.
SettlementEntry entry(const QString& id, qint64 gross, qint64 settled, std::optional<QString> due,
                      bool purchase = false, bool review = false)
{
    SettlementEntry row;
    row.documentId = id;
    row.number = QStringLiteral("FV/") + id;
    row.partyName = QStringLiteral("Klient ") + id;
    row.counterpartyKey = QStringLiteral("nip:") + id;
    row.currency = QStringLiteral("PLN");
    row.gross = gross;
    row.settled = settled;
    // Derived here so that the three amounts agree. It goes below zero when overpaid: 10000 with
    // 12000 settled leaves -2000.
    row.remaining = row.gross - row.settled;
    row.dueDate = std::move(due);
    row.isPurchase = purchase;
    row.needsReview = review;
    return row;
}

// The sample document underneath has a gross total of 12300, which the expected sums below rely
// on.
Invoice issued(const QString& id)
{
    Invoice document = test::sampleInvoice(id);
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/") + id;
    return document;
}

// The key decides which rows count as one counterparty, so spelling differences in a NIP or a name
// must not split a party, and thin data must not join two.
TEST(TestSettlementsLedger, CounterpartyKeyPrefersTheNipThenNameWithAddressThenTheDocument)
{
    // Spaces and dashes leave the NIP and its letters are raised, so a NIP of " - " ends up empty
    // and counts as missing. The name is trimmed and lowered. A name with a blank address is not
    // enough for a party key, and the row then stands alone under its document id.
    const struct {
        const char* nip;
        const char* name;
        const char* address;
        const char* key;
    } cases[] = {
        {"PL 123-456-78-90", "Kowalski", "Długa 1", "nip:PL1234567890"},
        {"pl5260250995", "", "", "nip:PL5260250995"},
        {"", " Kowalski ", "Długa 1", "party:kowalski|długa 1"},
        {" - ", " Kowalski ", " ", "document:doc-7"},
        {"", "", "", "document:doc-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterpartyKey(QString::fromUtf8(c.nip), QString::fromUtf8(c.name), QString::fromUtf8(c.address),
                                  QStringLiteral("doc-7")),
                  QString::fromUtf8(c.key))
            << c.nip << c.name;
}

// Amounts arrive in hundredths and are padded, so 5 becomes 0,05. The negative sign is the
// typographic minus U+2212, not a hyphen, and thousands are not grouped.
TEST(TestSettlementsLedger, LedgerAmountsUseTheMinusSignAndTheCurrencyCode)
{
    EXPECT_EQ(formatLedgerAmount(BigInteger(123456), QStringLiteral("PLN")), QStringLiteral("1234,56 PLN"));
    EXPECT_EQ(formatLedgerAmount(BigInteger(-150), QStringLiteral("EUR")), QStringLiteral("\u22121,50 EUR"));
    EXPECT_EQ(formatLedgerAmount(BigInteger(5), QStringLiteral("PLN")), QStringLiteral("0,05 PLN"));
    EXPECT_EQ(formatLedgerAmount(BigInteger(0), QStringLiteral("PLN")), QStringLiteral("0,00 PLN"));
}

// Five documents go in and two come out: the proforma, the draft and the converted document are
// left out.
TEST(TestSettlementsLedger, SalesRowsComeFromIssuedDocumentsThatStillCount)
{
    Invoice plain = issued(QStringLiteral("1"));
    // A negative entry takes back part of what was paid: 5000 - 1000 = 4000 settled, and 12300 -
    // 4000 = 8300 remaining.
    plain.payments.push_back(paymentEntry(QStringLiteral("p1"), 5000));
    plain.payments.push_back(paymentEntry(QStringLiteral("p2"), -1000));
    Invoice proforma = issued(QStringLiteral("2"));
    proforma.kind = QStringLiteral("proforma");
    // Built from the sample directly, because the helper above would mark it as issued.
    Invoice draft = test::sampleInvoice(QStringLiteral("3"));
    Invoice converted = issued(QStringLiteral("4"));
    converted.convertedTo = QStringLiteral("5");
    Invoice euro = issued(QStringLiteral("6"));
    // The currency is read from the extras; the first document sets none and comes out as PLN.
    euro.extras["currency"] = "EUR";
    euro.buyer = test::partyMap("Kowalski", "Długa 1", "PL 123-456-78-90");
    // An empty due date must become no date at all, not an empty text, so that later steps see the
    // row as undated.
    euro.dueDate.clear();

    const QList<SettlementEntry> rows = salesSettlementRows({plain, proforma, draft, converted, euro});
    ASSERT_EQ(rows.size(), 2);
    const SettlementEntry& first = rows.at(0);
    EXPECT_EQ(first.documentId, QStringLiteral("1"));
    EXPECT_EQ(first.currency, QStringLiteral("PLN"));
    EXPECT_EQ(first.gross, BigInteger(12300));
    EXPECT_EQ(first.settled, BigInteger(4000));
    EXPECT_EQ(first.remaining, BigInteger(8300));
    EXPECT_EQ(first.note, QStringLiteral("Faktura VAT · Przelew"));
    // The sample buyer's key falls back to the lowered name and address.
    EXPECT_EQ(first.counterpartyKey, QStringLiteral("party:klient sp. z o.o.|ul. długa 2, 30-001 kraków"));
    EXPECT_EQ(first.dueDate, std::optional<QString>(QStringLiteral("2026-03-29")));
    EXPECT_FALSE(first.isPurchase);
    EXPECT_EQ(rows.at(1).currency, QStringLiteral("EUR"));
    EXPECT_EQ(rows.at(1).counterpartyKey, QStringLiteral("nip:PL1234567890"));
    // The row keeps the NIP as it was typed, and only the key holds the cleaned form.
    EXPECT_EQ(rows.at(1).partyNip, QStringLiteral("PL 123-456-78-90"));
    EXPECT_FALSE(rows.at(1).dueDate.has_value());
}

// The bucket, the status text and the colour come from the same number of days but change at
// different points, so the cases sit around those points.
TEST(TestSettlementsLedger, DueStateFollowsCalendarDays)
{
    const QDate today(2025, 3, 20);
    // Amber covers today and three days ahead, while green starts at four, still inside the
    // seven-day bucket. Eight days ahead is already "Późniejsze". A date that does not exist, or
    // one written without the leading zero, is treated like a missing date instead of being
    // repaired.
    const struct {
        std::optional<QString> due;
        const char* bucket;
        const char* status;
        SettlementColour colour;
    } cases[] = {
        {QStringLiteral("2025-03-19"), "Po terminie", "1 dni po terminie", SettlementColour::Red},
        {QStringLiteral("2025-03-20"), "Dzisiaj", "Termin dzisiaj", SettlementColour::Amber},
        {QStringLiteral("2025-03-23"), "Najbliższe 7 dni", "3 dni do terminu", SettlementColour::Amber},
        {QStringLiteral("2025-03-24"), "Najbliższe 7 dni", "4 dni do terminu", SettlementColour::Green},
        {QStringLiteral("2025-03-28"), "Późniejsze", "8 dni do terminu", SettlementColour::Green},
        {QStringLiteral("2025-02-30"), "Bez terminu", "Termin nieustalony", SettlementColour::Grey},
        {QStringLiteral("2025-3-25"), "Bez terminu", "Termin nieustalony", SettlementColour::Grey},
        {std::nullopt, "Bez terminu", "Termin nieustalony", SettlementColour::Grey},
    };
    for (const auto& c : cases) {
        const SettlementDueState state = settlementDueState(entry(QStringLiteral("1"), 10000, 0, c.due), today);
        EXPECT_EQ(state.bucket, QString::fromUtf8(c.bucket)) << c.due.value_or(QString()).toStdString();
        EXPECT_EQ(state.statusText, QString::fromUtf8(c.status));
        EXPECT_EQ(state.colour, c.colour);
        EXPECT_EQ(state.directionLabel, QStringLiteral("Do otrzymania"));
    }
}

// The sign of the remaining amount turns the direction round, and the review flag outweighs a zero
// balance.
TEST(TestSettlementsLedger, DirectionAndSettledStates)
{
    const QDate today(2025, 3, 20);
    const std::optional<QString> due = QStringLiteral("2025-03-30");
    // Paid 120,00 of 100,00: the workshop owes the buyer 20,00.
    const SettlementDueState overpaidSale = settlementDueState(entry(QStringLiteral("1"), 10000, 12000, due), today);
    EXPECT_EQ(overpaidSale.directionLabel, QStringLiteral("Do zapłaty"));
    // The mirror of the sale above: with 12000 paid on 10000 the supplier owes the difference, so
    // a purchase becomes money to receive.
    const SettlementDueState overpaidPurchase =
        settlementDueState(entry(QStringLiteral("2"), 10000, 12000, due, true), today);
    EXPECT_EQ(overpaidPurchase.directionLabel, QStringLiteral("Do otrzymania"));
    EXPECT_EQ(settlementDueState(entry(QStringLiteral("3"), 10000, 0, due, true), today).directionLabel,
              QStringLiteral("Do zapłaty"));
    // Nothing remains, so the row leaves the due buckets and its label names the kind of document
    // instead of a direction.
    const SettlementDueState settled = settlementDueState(entry(QStringLiteral("4"), 10000, 10000, due, true), today);
    EXPECT_TRUE(settled.isSettled);
    EXPECT_EQ(settled.directionLabel, QStringLiteral("Zakup rozliczony"));
    EXPECT_EQ(settled.bucket, QStringLiteral("Rozliczone"));
    EXPECT_EQ(settled.statusText, QStringLiteral("Zapłacona / rozliczona"));
    // The same amounts as the settled row, with the review flag added. The flag is decisive: the
    // row does not count as settled, even though nothing remains.
    const SettlementDueState review =
        settlementDueState(entry(QStringLiteral("5"), 10000, 10000, due, true, true), today);
    EXPECT_FALSE(review.isSettled);
    EXPECT_EQ(review.bucket, QStringLiteral("Do sprawdzenia"));
    EXPECT_EQ(review.statusText, QStringLiteral("Wymaga sprawdzenia"));
    EXPECT_EQ(review.colour, SettlementColour::Grey);
}

// The ledger's state over rows handed in directly, on a fixed day.
class TestLedgerState : public ::testing::Test {
protected:
    // The callbacks read the fixture's fields when they are called, so a test can change the
    // documents, the access or the failure switch after the source has been built.
    void SetUp() override
    {
        SettlementsSource::Inputs inputs;
        inputs.canRead = [this] { return m_access; };
        // The lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine frame. That object must therefore outlive a load that is still running.
        inputs.loadInvoices = [this]() -> QCoro::Task<QList<Invoice>> {
            // Counted before the failure check, so a failed load is counted as well.
            ++m_loads;
            if (m_failLoad)
                throw StateError(QStringLiteral("Brak połączenia."));
            QList<Invoice> copy = m_documents;
            co_return copy;
        };
        // The throw always happens first. The co_return after it is never reached, but it makes
        // the lambda a coroutine, so the error arrives where the task is awaited and not at the
        // call itself.
        inputs.openStores = []() -> QCoro::Task<PurchaseStores> {
            throw StateError(QStringLiteral("Uzupełnij NIP lakierni w ustawieniach faktur."));
            co_return PurchaseStores{};
        };
        // Records which page was asked for and for which document, so a test can compare the calls
        // as plain text.
        inputs.showSales = [this](Invoice document, bool settlement) -> QCoro::Task<void> {
            m_shown.append((settlement ? QStringLiteral("pay:") : QStringLiteral("view:")) + document.id);
            co_return;
        };
        m_source = std::make_shared<SettlementsSource>(inputs);
    }

    // Builds a new state and waits until its first load is done. The wait needs data, so a test
    // that wants a failure switches it on after opening. A second call replaces the state, and the
    // reference returned earlier is then no longer valid.
    SettlementsLedgerState& open(std::optional<QString> counterparty = std::nullopt, bool schedule = false)
    {
        SettlementsLedgerState::Inputs inputs;
        inputs.source = m_source;
        inputs.counterpartyFilter = std::move(counterparty);
        inputs.scheduleMode = schedule;
        // Asked through a callback, so changing the day in the fixture reaches a state that is
        // already open.
        inputs.today = [this] { return m_today; };
        m_state = std::make_unique<SettlementsLedgerState>(inputs);
        m_state->start();
        test::waitUntil([this] { return m_state->data().has_value() && !m_state->busy(); });
        return *m_state;
    }

    // A paid amount of zero adds no payment entry at all. The buyer's NIP decides the
    // counterparty: "111" gives the key "nip:111".
    Invoice document(const QString& id, const QString& due, const char* buyerNip, qint64 paid = 0)
    {
        Invoice made = issued(id);
        made.dueDate = due;
        made.buyer = test::partyMap("Klient", "Adres", buyerNip);
        if (paid != 0)
            made.payments.push_back(paymentEntry(id + QStringLiteral("-p"), paid));
        return made;
    }

    // The rows are pointers, so the list must be read while the state that handed them out is
    // unchanged.
    static QStringList ids(const LedgerRows& rows)
    {
        QStringList out;
        for (const LedgerRow* row : rows)
            out.append(row->entry.documentId);
        return out;
    }

    QDate m_today{2025, 3, 20};
    bool m_access = true;
    bool m_failLoad = false;
    int m_loads = 0;
    QList<Invoice> m_documents;
    QStringList m_shown;
    std::shared_ptr<SettlementsSource> m_source;
    std::unique_ptr<SettlementsLedgerState> m_state;
};

// The purchase stores cannot be opened here. That must not cost the user the sales rows, and the
// warning says that the picture is incomplete.
TEST_F(TestLedgerState, WithoutTheCompanyNipOnlySalesShowWithTheWarning)
{
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-25"), "111")};
    SettlementsLedgerState& state = open();
    ASSERT_TRUE(state.data().has_value());
    EXPECT_EQ(state.data()->warning, QStringLiteral("Pokazano sprzedaż. Nie odczytano zakupów — sprawdź NIP i "
                                                    "zakładkę Zakupy. To nie jest pełny bilans lakierni."));
    EXPECT_EQ(ids(state.visibleRows()), QStringList{QStringLiteral("a")});
}

// Checks the order of the whole list first, then narrows it step by step without undoing the
// earlier filter.
TEST_F(TestLedgerState, SortsByDueDateWithUndatedLastAndFiltersInOrder)
{
    // The document called "late" has no due date and is loaded first, yet must come last. The paid
    // one stays in the list and leads it, because settled rows are sorted by due date as well.
    m_documents = {document(QStringLiteral("late"), QStringLiteral(""), "111"),
                   document(QStringLiteral("b"), QStringLiteral("2025-03-25"), "222"),
                   document(QStringLiteral("a"), QStringLiteral("2025-03-19"), "111"),
                   document(QStringLiteral("paid"), QStringLiteral("2025-03-01"), "333", 12300)};
    SettlementsLedgerState& state = open();
    EXPECT_EQ(ids(state.visibleRows()),
              (QStringList{QStringLiteral("paid"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("late")}));

    // The filters add up: the counterparty leaves "a" and "late", the state then leaves "a", and
    // the search for another number leaves nothing.
    state.setCounterpartyFilter(QStringLiteral("nip:111"));
    EXPECT_EQ(ids(state.visibleRows()), (QStringList{QStringLiteral("a"), QStringLiteral("late")}));
    state.setStateFilter(QStringLiteral("Po terminie"));
    EXPECT_EQ(ids(state.visibleRows()), QStringList{QStringLiteral("a")});
    // The surrounding spaces and the capital letter must not matter, as the document's number is
    // "FV/b".
    state.setSearch(QStringLiteral("  FV/B "));
    EXPECT_TRUE(state.visibleRows().isEmpty());
    // Clears the counterparty and state filters but keeps the search exactly as typed, so "b"
    // appears now that the filters no longer hide it.
    state.showAll();
    EXPECT_EQ(state.search(), QStringLiteral("  FV/B "));
    EXPECT_EQ(ids(state.visibleRows()), QStringList{QStringLiteral("b")});
    // The search has to go first, because it would hide the paid document that the direction
    // filter is meant to find.
    state.setSearch({});
    state.setDirectionFilter(QStringLiteral("Sprzedaż rozliczona"));
    EXPECT_EQ(ids(state.visibleRows()), QStringList{QStringLiteral("paid")});
}

// The counterparty filter leaves one visible row, but the bucket counts still cover the whole
// load: both overdue documents are counted, though only one belongs to "nip:222".
TEST_F(TestLedgerState, ScheduleCountsEveryLoadedRowPerBucket)
{
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-19"), "111"),
                   document(QStringLiteral("b"), QStringLiteral("2025-03-19"), "222"),
                   document(QStringLiteral("c"), QStringLiteral("2025-03-20"), "111"),
                   document(QStringLiteral("d"), QStringLiteral("2025-03-22"), "111"),
                   document(QStringLiteral("e"), QStringLiteral("2025-05-01"), "111")};
    SettlementsLedgerState& state = open(QStringLiteral("nip:222"), true);
    EXPECT_EQ(state.visibleRows().size(), 1);
    EXPECT_EQ(state.bucketCount(QStringLiteral("Po terminie")), 2);
    EXPECT_EQ(state.bucketCount(QStringLiteral("Dzisiaj")), 1);
    EXPECT_EQ(state.bucketCount(QStringLiteral("Najbliższe 7 dni")), 1);
    EXPECT_EQ(state.bucketCount(QStringLiteral("Późniejsze")), 1);
}

// The due state follows the day at the moment the rows are asked for. Moving the day on by one
// turns "Dzisiaj" into "Po terminie" while the load count stays at 1.
TEST_F(TestLedgerState, PassingMidnightMovesRowsBetweenBucketsWithoutReloading)
{
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-20"), "111")};
    SettlementsLedgerState& state = open();
    EXPECT_EQ(state.visibleRows().at(0)->due.bucket, QStringLiteral("Dzisiaj"));
    m_today = m_today.addDays(1);
    EXPECT_EQ(state.visibleRows().at(0)->due.bucket, QStringLiteral("Po terminie"));
    EXPECT_EQ(m_loads, 1);
}

// Works first on rows built by hand, where the repeated flag is set directly, and then on loaded
// documents, where the ledger has to find the repetition itself.
TEST_F(TestLedgerState, TotalsCountEachOpenRowOnceByDirectionAndCurrency)
{
    QList<LedgerRow> rows;
    const QDate day(2025, 3, 20);
    auto add = [&rows, &day](SettlementEntry row, bool repeated = false) {
        rows.append({row, settlementDueState(row, day), repeated});
    };
    // The overpaid sale brings 2000 to pay and the open purchase adds 5000, giving 7000. The open
    // sale gives 7500 to receive, and its repeated copy adds nothing. The purchase shares the id
    // "due" but is not flagged as repeated, so it counts. Rows under review and settled rows stay
    // out.
    add(entry(QStringLiteral("over"), 10000, 12000, QStringLiteral("2025-03-25")));
    add(entry(QStringLiteral("due"), 10000, 2500, QStringLiteral("2025-03-25")));
    add(entry(QStringLiteral("due"), 10000, 2500, QStringLiteral("2025-03-25")), true);
    add(entry(QStringLiteral("due"), 5000, 0, QStringLiteral("2025-03-25"), true));
    add(entry(QStringLiteral("review"), 5000, 0, QStringLiteral("2025-03-25"), true, true));
    add(entry(QStringLiteral("settled"), 5000, 5000, QStringLiteral("2025-03-25"), true));
    // The pointers are taken only after the last row has been added, because a growing list may
    // move its elements and leave earlier pointers dangling.
    LedgerRows pointers;
    for (const LedgerRow& row : rows)
        pointers.append(&row);
    // The totals stand in the order in which their keys first appear, so the overpaid sale puts
    // "Do zapłaty" in front. Sums are positive, since the direction already carries the sign.
    const QList<LedgerTotal> totals = SettlementsLedgerState::totalsOf(pointers);
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals.at(0).key, QStringLiteral("Do zapłaty · PLN"));
    EXPECT_EQ(totals.at(0).sum, BigInteger(2000 + 5000));
    EXPECT_EQ(totals.at(1).key, QStringLiteral("Do otrzymania · PLN"));
    EXPECT_EQ(totals.at(1).sum, BigInteger(7500));

    // A document loaded twice shows twice and counts once.
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-25"), "111"),
                   document(QStringLiteral("a"), QStringLiteral("2025-03-25"), "111")};
    SettlementsLedgerState& state = open();
    const LedgerRows shown = state.visibleRows();
    ASSERT_EQ(shown.size(), 2);
    // Counting both copies would give 24600.
    const QList<LedgerTotal> once = SettlementsLedgerState::totalsOf(shown);
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once.at(0).sum, BigInteger(12300));
}

// Two documents share the NIP 111 under different names and must make one choice.
TEST_F(TestLedgerState, ChoicesKeepFirstPlaceAndLatestLabel)
{
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-19"), "111"),
                   document(QStringLiteral("b"), QStringLiteral("2025-03-19"), "222"),
                   document(QStringLiteral("c"), QStringLiteral("2025-03-19"), "111")};
    // Gives the third document a newer name under the same NIP. The choice keeps the place it got
    // from the first document and takes its label from this one.
    m_documents[2].buyer = test::partyMap("Klient Nowy", "Adres", "111");
    // A filter that matches no party empties the visible rows but not the choices, so the user can
    // still pick another party.
    SettlementsLedgerState& state = open(QStringLiteral("nip:999"));
    EXPECT_TRUE(state.visibleRows().isEmpty());
    const QList<LedgerCounterparty> choices = state.counterpartyChoices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.at(0).key, QStringLiteral("nip:111"));
    EXPECT_EQ(choices.at(0).label, QStringLiteral("Klient Nowy · 111"));
    // No value means no filter on the party, so the three rows return.
    state.setCounterpartyFilter(std::nullopt);
    EXPECT_EQ(state.visibleRows().size(), 3);
}

// One state goes through the failures in turn, and each step sets the switches that the next one
// relies on.
TEST_F(TestLedgerState, FailuresBecomeTheLedgersOwnTexts)
{
    m_documents = {document(QStringLiteral("a"), QStringLiteral("2025-03-19"), "111")};
    SettlementsLedgerState& state = open();
    // A copy, not a reference: opening a document reloads the ledger, which can replace the rows
    // that the pointers lead to.
    const SettlementEntry row = state.visibleRows().at(0)->entry;

    runTask(state.openRow(row, true));
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("pay:a")});
    EXPECT_FALSE(state.error().has_value());
    EXPECT_EQ(m_loads, 3); // the open reads the documents again, then the ledger reloads

    // The row is still in hand, but its document is gone when the source reads again. The user
    // sees the ledger's general text.
    m_documents.clear();
    runTask(state.openRow(row, false));
    EXPECT_EQ(state.error(), std::optional<QString>(QStringLiteral("Nie otwarto dokumentu. Odśwież dane i spróbuj "
                                                                   "ponownie.")));
    // After a failed reload the earlier rows are dropped, so outdated balances are not shown
    // beside the error.
    m_failLoad = true;
    runTask(state.reload());
    EXPECT_FALSE(state.data().has_value());
    EXPECT_EQ(state.error(), std::optional<QString>(QStringLiteral("Nie odczytano rozrachunków. Odśwież dane lub "
                                                                   "sprawdź połączenie.")));
    // The failure switch is turned off again, so the missing access is the only obstacle left.
    m_failLoad = false;
    m_access = false;
    const int loads = m_loads;
    runTask(state.reload());
    // Access is checked before the loading, so the documents are not even asked for.
    EXPECT_EQ(m_loads, loads);
    // Calls the source directly, past the state, to see the text it throws itself.
    EXPECT_EQ(test::thrownMessage([this] { runTask(m_source->loadSettlements()); }), QStringLiteral("Brak dostępu."));
}

// The purchase rows over the two stores of a fresh folder.
class TestLedgerPurchases : public test::PurchasesFixture {
protected:
    // There are no sales here, so each row in the result is a purchase. The lambdas hold the
    // fixture's pointer, so the source must not outlive the test.
    SettlementsSource source()
    {
        SettlementsSource::Inputs inputs;
        inputs.canRead = [] { return true; };
        inputs.loadInvoices = []() -> QCoro::Task<QList<Invoice>> { co_return QList<Invoice>{}; };
        // Hands out the same two stores the test writes to, so a payment stored between two loads
        // shows up in the second.
        inputs.openStores = [this]() -> QCoro::Task<PurchaseStores> {
            co_return PurchaseStores{m_invoices, m_payments};
        };
        // Notes whether the payments or the preview page was asked for, together with the KSeF
        // number.
        inputs.showPurchase = [this](LedgerPurchasePage page) -> QCoro::Task<void> {
            m_pages.append((page.settlement ? QStringLiteral("payments:") : QStringLiteral("preview:"))
                           + page.ksefNumber);
            co_return;
        };
        return SettlementsSource(inputs);
    }

    // The returned reference points into the data passed in, so it is valid only until that data
    // is replaced or destroyed. A missing row throws, which fails the test at once and leaves no
    // invalid reference in use.
    const SettlementEntry& rowOf(const SettlementsData& data, const QString& number)
    {
        for (const SettlementEntry& row : data.entries)
            if (row.documentId == number)
                return row;
        throw std::runtime_error("no row");
    }

    QStringList m_pages;
};

// Loads the ledger twice: once with what the issuers' documents say, and once after the workshop's
// own payment entries have been added.
TEST_F(TestLedgerPurchases, ReceivedInvoicesShowTheirOwnSettlementAndWhatNeedsReview)
{
    const QString paidXml = numberOf(1), plainXml = numberOf(2), noXml = numberOf(3), noBasis = numberOf(4);
    // The fourth invoice has neither an amount nor an archived XML, so no balance can be worked
    // out. It gets no row, and the warning names it by its number 7/2025, which is why four
    // invoices give three rows.
    put({row(paidXml, QStringLiteral("2025-03-10"), QStringLiteral("1230.00")),
         row(plainXml, QStringLiteral("2025-03-10"), QStringLiteral("1230.00")),
         row(noXml, QStringLiteral("2025-03-10"), QStringLiteral("99.00")),
         row(noBasis, QStringLiteral("2025-03-10"), QString(), QStringLiteral("PLN"), QStringLiteral("Farby"),
             QStringLiteral("7/2025"))});
    // Only this XML says that the invoice was paid; the other archived one keeps the fixture's
    // defaults.
    FaXmlFixture paid;
    paid.paidOn = QStringLiteral("2025-03-11");
    archive(paidXml, paid);
    archive(plainXml, FaXmlFixture{});

    SettlementsSource ledger = source();
    SettlementsData data = runTask(ledger.loadSettlements());
    EXPECT_EQ(data.warning, QStringLiteral("Zakupy produkcyjne. Dokumenty pobrane z produkcyjnego KSeF. Nie udało się "
                                           "ustalić salda dokumentu 7/2025."));
    ASSERT_EQ(data.entries.size(), 3);
    const SettlementEntry& paidRow = rowOf(data, paidXml);
    // The issuer's word does not settle the row by itself. It asks for confirmation until an own
    // payment is stored.
    EXPECT_TRUE(paidRow.needsReview);
    EXPECT_EQ(paidRow.note, QStringLiteral("Zapłata według wystawcy — potwierdź własne rozliczenie w dokumencie"));
    EXPECT_EQ(paidRow.counterpartyKey, QStringLiteral("nip:5261041727"));
    EXPECT_EQ(paidRow.gross, BigInteger(123000));
    EXPECT_EQ(paidRow.dueDate, std::optional<QString>(QStringLiteral("2025-03-24")));
    const SettlementEntry& plainRow = rowOf(data, plainXml);
    EXPECT_FALSE(plainRow.needsReview);
    EXPECT_TRUE(plainRow.note.startsWith(QStringLiteral("KSeF · ")));
    // Without the XML the row is still listed, so the debt is not hidden, but it is marked for
    // review and its document cannot be opened.
    const SettlementEntry& bare = rowOf(data, noXml);
    EXPECT_TRUE(bare.needsReview);
    EXPECT_EQ(bare.note, QStringLiteral("Brak poprawnego oryginalnego XML — sprawdź zakładkę Zakupy"));
    EXPECT_EQ(test::thrownMessage([&] { runTask(ledger.openLedgerDocument(bare, false)); }),
              QStringLiteral("Najpierw pobierz XML w zakładce Zakupy."));

    // One own payment answers the issuer's word; a pending one asks for a look again.
    pay(paidXml,
        PurchasePaymentBasis::init(QStringLiteral("1230.00"), QStringLiteral("PLN"), QStringLiteral("2025-03-24")),
        "1230.00");
    // Makes the check passed to addPending answer yes the first time and no from then on.
    int asked = 0;
    PurchasePaymentEntry::Fields f;
    f.id = QStringLiteral("00000000-0000-4000-8000-000000000099");
    f.kind = QStringLiteral("payment");
    f.amount = QStringLiteral("100.00");
    f.paidOn = QStringLiteral("2025-03-12");
    // Taken from the same default XML that was archived for this invoice, so the stored basis and
    // the document agree.
    f.basis = PurchasePaymentBasis::fromXml(FaXmlInvoice::parseBytes(FaXmlFixture{}.bytes()));
    runTask(m_payments->setBasis(plainXml, *f.basis));
    // The changing answer breaks the operation off after it has begun. It throws, yet leaves the
    // pending entry behind, which is the state the next load has to report.
    EXPECT_ANY_THROW(
        runTask(m_payments->addPending(plainXml, PurchasePaymentEntry::create(f), [&asked] { return ++asked == 1; })));
    ASSERT_TRUE(m_payments->hasPending(plainXml));

    // Assigning the new result ends the life of the rows referred to above, so from here on each
    // row is looked up again.
    data = runTask(ledger.loadSettlements());
    EXPECT_FALSE(rowOf(data, paidXml).needsReview);
    // The own payment of 1230.00 covers the full 123000 hundredths and also lifts the review mark.
    EXPECT_EQ(rowOf(data, paidXml).remaining, BigInteger(0));
    EXPECT_TRUE(rowOf(data, plainXml).needsReview);
    EXPECT_EQ(rowOf(data, plainXml).note, QStringLiteral("Oczekująca synchronizacja płatności"));

    // The second argument chooses the page: true leads to the payments and false to the preview.
    runTask(ledger.openLedgerDocument(rowOf(data, paidXml), true));
    runTask(ledger.openLedgerDocument(rowOf(data, plainXml), false));
    EXPECT_EQ(m_pages, (QStringList{QStringLiteral("payments:") + paidXml, QStringLiteral("preview:") + plainXml}));
}

// The load does not fail for the caller. It returns without purchase rows and with the same
// warning as when the stores cannot be opened.
TEST_F(TestLedgerPurchases, AContradictingHistoryDropsEveryPurchaseRow)
{
    const QString number = numberOf(1);
    put({row(number, QStringLiteral("2025-03-10"), QStringLiteral("1230.00"))});
    // Paid on another basis than the XML gives: the ledger cannot trust the purchases.
    pay(number, PurchasePaymentBasis::init(QStringLiteral("999.00"), QStringLiteral("PLN"), std::nullopt), "10.00");
    // The XML is archived so that there is a basis to compare with the stored 999.00.
    archive(number, FaXmlFixture{});
    SettlementsSource ledger = source();
    const SettlementsData data = runTask(ledger.loadSettlements());
    EXPECT_TRUE(data.entries.isEmpty());
    EXPECT_EQ(data.warning, QStringLiteral("Pokazano sprzedaż. Nie odczytano zakupów — sprawdź NIP i zakładkę Zakupy. "
                                           "To nie jest pełny bilans lakierni."));
}

// Across the spring change of the clock the day before it is one calendar day long, though only 23 hours.
TEST(TestSettlementsLedgerClock, ADueDateTomorrowAcrossTheClockChangeIsNotToday)
{
    // Set up before the first local time is worked out, and kept to the end of the test.
    const test::LocalZone zone;
    // The state below gets no day callback, so its day has to come from this fixed clock.
    Clock::setFixed(*Instant::fromLocalFields(2025, 3, 29, 12));
    // No purchase stores are given either; the sales row alone is enough for this check.
    SettlementsSource::Inputs sourceInputs;
    sourceInputs.canRead = [] { return true; };
    sourceInputs.loadInvoices = []() -> QCoro::Task<QList<Invoice>> {
        Invoice document = issued(QStringLiteral("a"));
        document.dueDate = QStringLiteral("2025-03-30");
        co_return QList<Invoice>{document};
    };
    SettlementsLedgerState::Inputs inputs;
    inputs.source = std::make_shared<SettlementsSource>(sourceInputs);
    SettlementsLedgerState state(inputs);
    state.start();
    test::waitUntil([&state] { return state.data().has_value(); });
    const LedgerRows rows = state.visibleRows();
    // The rows are read while the clock is still fixed. It is released before the checks, because
    // a failed ASSERT leaves the test at once and the fixed time would then carry over into later
    // tests.
    Clock::setFixed(std::nullopt);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0)->due.daysToDue, std::optional<qint64>(1));
    EXPECT_EQ(rows.at(0)->due.bucket, QStringLiteral("Najbliższe 7 dni"));
}

} // namespace
} // namespace tinctoria
