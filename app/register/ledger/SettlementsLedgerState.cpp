/*
 * Holds the settlements ledger while it is shown: loads the rows from the source, keeps the
 * filters and the selection, and emits changed() when the view should read again. Loaded data goes
 * through prepared(), which adds the due state, sorts and counts buckets, and visibleRows() then
 * filters that cached list. Whatever replaces the data has to raise m_dataRevision, or the cache
 * keeps the old rows. start() and dispose() switch m_shown, which the setters and the coroutines
 * check before they act.
 */
#include "register/ledger/SettlementsLedgerState.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "store/AppStore.h"

#include <QHash>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>

namespace tinctoria {

namespace {

// Stands for "no filter" in both the direction and the state filter, so no direction label or
// bucket may have this text.
const QString allLedgerRows = QStringLiteral("Wszystkie");

// In lower case because visibleRows() lowers the query and then compares case-sensitively.
QString ledgerSearchText(const SettlementEntry& row)
{
    return (row.number + QLatin1Char(' ') + row.partyName + QLatin1Char(' ') + row.partyNip).toLower();
}

} // namespace

const QStringList& SettlementsLedgerState::directionChoices()
{
    // Apart from the first, these must equal the direction labels of settlementDueState letter for
    // letter, or the choice finds no rows.
    static const QStringList choices{allLedgerRows, QStringLiteral("Do otrzymania"), QStringLiteral("Do zapłaty"),
                                     QStringLiteral("Sprzedaż rozliczona"), QStringLiteral("Zakup rozliczony")};
    return choices;
}

const QStringList& SettlementsLedgerState::stateChoices()
{
    // Apart from the first, these are the bucket texts of settlementDueState and are compared with
    // them as they stand.
    static const QStringList choices{allLedgerRows,
                                     QStringLiteral("Po terminie"),
                                     QStringLiteral("Dzisiaj"),
                                     QStringLiteral("Najbliższe 7 dni"),
                                     QStringLiteral("Późniejsze"),
                                     QStringLiteral("Bez terminu"),
                                     QStringLiteral("Do sprawdzenia"),
                                     QStringLiteral("Rozliczone")};
    return choices;
}

const QStringList& SettlementsLedgerState::scheduleBuckets()
{
    static const QStringList buckets{QStringLiteral("Po terminie"), QStringLiteral("Dzisiaj"),
                                     QStringLiteral("Najbliższe 7 dni"), QStringLiteral("Późniejsze")};
    return buckets;
}

// The counterparty filter is read from m_inputs because the parameter has been moved from by then.
// Members are initialised in the order they are declared, so m_inputs has to be declared before
// it.
SettlementsLedgerState::SettlementsLedgerState(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_directionFilter(allLedgerRows)
    , m_stateFilter(allLedgerRows)
    , m_counterpartyFilter(m_inputs.counterpartyFilter)
{
    m_timer.setInterval(redrawIntervalMs);
    // The day counts, buckets and colours follow the date without reading anything again.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_shown && canRead())
            notify();
    });
}

SettlementsLedgerState::~SettlementsLedgerState() { dispose(); }

void SettlementsLedgerState::start()
{
    if (m_shown)
        return;
    m_shown = true;
    m_timer.start();
    if (m_inputs.store) {
        // A store change does not read the source again. It drops the rows if reading is no longer
        // allowed, and the raised revision makes prepared() build its list anew.
        m_storeConnection = connect(m_inputs.store, &AppStore::changed, this, [this] {
            if (!m_shown)
                return;
            if (!canRead())
                m_data.reset();
            ++m_dataRevision;
            notify();
        });
    }
    startDetached(reload(), this);
}

// Clearing m_shown also tells a load still under way to leave its result unused when it resumes.
void SettlementsLedgerState::dispose()
{
    m_shown = false;
    m_timer.stop();
    disconnect(m_storeConnection);
}

QDate SettlementsLedgerState::today() const
{
    // A supplied day function takes the place of the clock, so the whole ledger can be shown as of
    // a chosen day.
    if (m_inputs.today)
        return m_inputs.today();
    return Clock::nowLocal().toDateTime().date();
}

void SettlementsLedgerState::notify()
{
    if (m_shown)
        Q_EMIT changed();
}

bool SettlementsLedgerState::filtersActive() const
{
    return m_counterpartyFilter.has_value() || m_directionFilter != allLedgerRows || !m_search.isEmpty();
}

void SettlementsLedgerState::setSearch(const QString& text)
{
    if (!m_shown || text == m_search)
        return;
    m_search = text;
    notify();
}

void SettlementsLedgerState::setDirectionFilter(const QString& value)
{
    if (!m_shown || value == m_directionFilter)
        return;
    m_directionFilter = value;
    notify();
}

void SettlementsLedgerState::setStateFilter(const QString& value)
{
    if (!m_shown || value == m_stateFilter)
        return;
    m_stateFilter = value;
    notify();
}

void SettlementsLedgerState::setCounterpartyFilter(std::optional<QString> key)
{
    if (!m_shown || key == m_counterpartyFilter)
        return;
    m_counterpartyFilter = std::move(key);
    notify();
}

void SettlementsLedgerState::showAll()
{
    if (!m_shown)
        return;
    m_counterpartyFilter.reset();
    m_directionFilter = allLedgerRows;
    m_stateFilter = allLedgerRows;
    notify();
}

void SettlementsLedgerState::select(const SettlementEntry& row)
{
    if (!m_shown)
        return;
    // The selection is kept as direction and document id, the same pair sameRow() compares, and
    // not as a pointer, so it outlives a rebuild of the rows.
    m_selected = std::make_pair(row.isPurchase, row.documentId);
    notify();
}

const QList<SettlementsLedgerState::Prepared>& SettlementsLedgerState::prepared() const
{
    const QDate day = today();
    // The list depends on the data and the day alone. Filter changes reuse it, while midnight or a
    // raised revision rebuilds it.
    if (m_preparedRevision == m_dataRevision && m_preparedDay == day)
        return m_prepared;
    m_prepared.clear();
    m_bucketCounts.clear();
    if (m_data) {
        m_prepared.reserve(m_data->entries.size());
        QSet<QString> seenSales;
        QSet<QString> seenPurchases;
        for (const SettlementEntry& entry : m_data->entries) {
            // Sales and purchases are tracked apart because a row's identity includes its
            // direction: equal ids on both sides are not a repeat.
            QSet<QString>& seen = entry.isPurchase ? seenPurchases : seenSales;
            // Set before sorting, so the first row in the source's order counts as the original
            // and later ones as repeats, which totalsOf() leaves out.
            const bool repeated = seen.contains(entry.documentId);
            seen.insert(entry.documentId);
            m_prepared.append({{entry, settlementDueState(entry, day), repeated}, ledgerSearchText(entry)});
            ++m_bucketCounts[m_prepared.last().row.due.bucket];
        }
        // The list's order once: every filter keeps it.
        static const QString noDate = QStringLiteral("9999");
        // Due dates are compared as text, and "9999" puts undated rows behind dates such as
        // "2030-12-31". Rows equal in date and number keep the source's order.
        std::stable_sort(m_prepared.begin(), m_prepared.end(), [](const Prepared& a, const Prepared& b) {
            const QString& dueA = a.row.entry.dueDate ? *a.row.entry.dueDate : noDate;
            const QString& dueB = b.row.entry.dueDate ? *b.row.entry.dueDate : noDate;
            if (const int order = QString::compare(dueA, dueB, Qt::CaseSensitive); order != 0)
                return order < 0;
            return QString::compare(a.row.entry.number, b.row.entry.number, Qt::CaseSensitive) < 0;
        });
    }
    m_preparedRevision = m_dataRevision;
    m_preparedDay = day;
    return m_prepared;
}

// The result points into m_prepared. A rebuild, caused by new data or a new day, leaves those
// pointers dangling, so callers should ask again after changed() and not keep them.
LedgerRows SettlementsLedgerState::visibleRows() const
{
    const QString query = m_search.trimmed().toLower();
    const QList<Prepared>& items = prepared();
    // One matcher for every row: its skip table is made once per search.
    const QStringMatcher matcher(query, Qt::CaseSensitive);
    const bool anyDirection = m_directionFilter == allLedgerRows;
    const bool anyState = m_stateFilter == allLedgerRows;
    LedgerRows rows;
    rows.reserve(items.size());
    for (const Prepared& item : items) {
        const LedgerRow& row = item.row;
        if (m_counterpartyFilter && *m_counterpartyFilter != row.entry.counterpartyKey)
            continue;
        if (!query.isEmpty() && matcher.indexIn(item.searchText) < 0)
            continue;
        if (!anyDirection && m_directionFilter != row.due.directionLabel)
            continue;
        if (!anyState && m_stateFilter != row.due.bucket)
            continue;
        rows.append(&row);
    }
    return rows;
}

QList<LedgerCounterparty> SettlementsLedgerState::counterpartyChoices() const
{
    QList<LedgerCounterparty> choices;
    if (!m_data)
        return choices;
    QHash<QString, qsizetype> positions;
    for (const SettlementEntry& entry : m_data->entries) {
        QString label = entry.partyName;
        if (!entry.partyNip.isEmpty())
            label += QStringLiteral(" · ") + entry.partyNip;
        const auto known = positions.constFind(entry.counterpartyKey);
        if (known != positions.constEnd()) {
            // A counterparty keeps the place of its first row but takes the label of its last, so
            // differing spellings under one key give a single choice.
            choices[*known].label = label;
            continue;
        }
        positions.insert(entry.counterpartyKey, choices.size());
        choices.append({entry.counterpartyKey, label});
    }
    return choices;
}

qsizetype SettlementsLedgerState::bucketCount(const QString& bucket) const
{
    // Called for its side effect: it brings m_bucketCounts up to date. The counts ignore the
    // filters and include repeated rows.
    prepared();
    return m_bucketCounts.value(bucket);
}

// Sums are kept per direction and currency, so different currencies are never added together. The
// label carries the sign, hence abs(): a sale with -5000 left and a purchase with 3000 left, both
// in PLN, give 8000 under "Do zapłaty".
QList<LedgerTotal> SettlementsLedgerState::totalsOf(const LedgerRows& rows)
{
    QList<LedgerTotal> totals;
    for (const LedgerRow* row : rows) {
        if (row->repeated || row->entry.needsReview || row->entry.remaining.isZero())
            continue;
        const QString& direction = row->due.directionLabel;
        const QString& currency = row->entry.currency;
        // A handful of keys: a look along the list beats a hash of a made-up key per row.
        auto known = std::find_if(totals.begin(), totals.end(), [&](const LedgerTotal& total) {
            return total.currency == currency && total.direction == direction;
        });
        if (known == totals.end())
            totals.append(
                {direction + QStringLiteral(" · ") + currency, direction, currency, row->entry.remaining.abs()});
        else
            known->sum += row->entry.remaining.abs();
    }
    return totals;
}

QCoro::Task<void> SettlementsLedgerState::reload()
{
    // One load or opening runs at a time; a call made meanwhile returns without being queued.
    if (m_busy || !m_shown || !canRead())
        co_return;
    // This object may be destroyed while the coroutine waits. The QPointer then turns null, so
    // members are reached through it after co_await until the check has passed.
    QPointer<SettlementsLedgerState> self = this;
    m_busy = true;
    m_error.reset();
    notify();
    // The local copy shares ownership, keeping the source alive while the load is suspended even
    // if this object goes.
    std::shared_ptr<SettlementsSource> source = m_inputs.source;
    try {
        QCoro::Task<SettlementsData> loading = source->loadSettlements();
        SettlementsData data = co_await std::move(loading);
        // Permission is asked again because it may have changed during the wait; data that arrives
        // too late is dropped.
        if (self && self->m_shown && self->canRead()) {
            self->m_data = std::move(data);
            ++self->m_dataRevision;
        }
    } catch (const std::exception&) {
        if (self && self->m_shown) {
            // After a failed load the old rows go as well, so the error does not stand beside
            // figures that may be out of date.
            self->m_data.reset();
            ++self->m_dataRevision;
            self->m_error = QStringLiteral("Nie odczytano rozrachunków. Odśwież dane lub sprawdź połączenie.");
        }
    }
    if (!self || !self->m_shown)
        co_return;
    m_busy = false;
    notify();
}

// The row is taken by value: the coroutine outlives the call's arguments, and a reference into the
// prepared list could dangle after a rebuild.
QCoro::Task<void> SettlementsLedgerState::openRow(SettlementEntry row, bool settlement)
{
    if (m_busy || !m_shown || !canRead())
        co_return;
    QPointer<SettlementsLedgerState> self = this;
    m_busy = true;
    notify();
    std::shared_ptr<SettlementsSource> source = m_inputs.source;
    bool failed = false;
    try {
        QCoro::Task<void> opening = source->openLedgerDocument(std::move(row), settlement);
        co_await std::move(opening);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self || !self->m_shown)
        co_return;
    // Has to be cleared before reload(), which returns at once while m_busy is set.
    m_busy = false;
    notify();
    QCoro::Task<void> reloading = reload();
    co_await std::move(reloading);
    // The reload starts with a clean error line; a failed open is still told unless the reload failed itself.
    // The failure's own text stays out of the ledger.
    if (self && self->m_shown && failed && !self->m_error) {
        self->m_error = QStringLiteral("Nie otwarto dokumentu. Odśwież dane i spróbuj ponownie.");
        self->notify();
    }
}

} // namespace tinctoria
