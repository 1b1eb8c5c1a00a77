#pragma once
// The state of the settlements ledger page: the rows last loaded, the direction, due-state, counterparty and text
// filters, the rows they let through with their standing on today's date, the totals of what is open, and the
// reload and open actions under one busy flag. Widget-free: the page renders it on changed().

#include "register/ledger/SettlementDueState.h"
#include "register/ledger/SettlementsSource.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;

// A row with its standing on the day the list was made.
struct LedgerRow {
    SettlementEntry entry;
    SettlementDueState due;
    // An earlier loaded row has the same direction and document: the totals count the document once.
    bool repeated = false;
};
// Rows of the state's last list, valid until its rows or the day change (the next changed()).
using LedgerRows = QList<const LedgerRow*>;

struct LedgerCounterparty {
    QString key;
    QString label;
};

// The open amount of one direction and currency.
struct LedgerTotal {
    QString key; // "Do zapłaty · PLN"
    QString direction;
    QString currency;
    BigInteger sum;
};

class SettlementsLedgerState : public QObject {
    Q_OBJECT
public:
    static constexpr int redrawIntervalMs = 60000;
    static const QStringList& directionChoices();
    static const QStringList& stateChoices();
    // The schedule's four buttons.
    static const QStringList& scheduleBuckets();

    struct Inputs {
        std::shared_ptr<SettlementsSource> source;
        // Its changes redraw the page and drop the rows once access is gone; may be missing.
        AppStore* store = nullptr;
        bool scheduleMode = false;
        std::optional<QString> counterpartyFilter;
        // Today's local date; unset: the clock's.
        std::function<QDate()> today;
    };

    explicit SettlementsLedgerState(Inputs inputs, QObject* parent = nullptr);
    ~SettlementsLedgerState() override;

    // The timer, the store's changes and the first reload.
    void start();
    // The page went away: nothing changes from here on.
    void dispose();
    bool isShown() const noexcept { return m_shown; }
    bool canRead() const { return m_inputs.source && m_inputs.source->canRead(); }
    bool scheduleMode() const noexcept { return m_inputs.scheduleMode; }
    QDate today() const;

    const std::optional<SettlementsData>& data() const noexcept { return m_data; }
    const QString& search() const noexcept { return m_search; }
    const QString& directionFilter() const noexcept { return m_directionFilter; }
    const QString& stateFilter() const noexcept { return m_stateFilter; }
    const std::optional<QString>& counterpartyFilter() const noexcept { return m_counterpartyFilter; }
    const std::optional<std::pair<bool, QString>>& selectedRow() const noexcept { return m_selected; }
    const std::optional<QString>& error() const noexcept { return m_error; }
    bool busy() const noexcept { return m_busy; }
    // "Filtry i kontrahent · aktywne" in the narrow layout.
    bool filtersActive() const;

    void setSearch(const QString& text);
    void setDirectionFilter(const QString& value);
    void setStateFilter(const QString& value);
    // None: every counterparty.
    void setCounterpartyFilter(std::optional<QString> key);
    // "Wszystkie rozliczenia": every counterparty, direction and state; the search stays.
    void showAll();
    void select(const SettlementEntry& row);

    // The rows the filters let through, by due date (none last) and number.
    LedgerRows visibleRows() const;
    // Every counterparty of the loaded rows, in the order first met, labelled by its latest row.
    QList<LedgerCounterparty> counterpartyChoices() const;
    // The loaded rows (filtered or not) in the bucket.
    qsizetype bucketCount(const QString& bucket) const;
    // The open amounts of the rows, once per row, without those that need review or are settled to zero.
    static QList<LedgerTotal> totalsOf(const LedgerRows& rows);

    // Loads the rows again (not while busy or without access); a failure empties them and sets the error line.
    QCoro::Task<void> reload();
    // Opens the row's document or settlement (not while busy or without access), then reloads.
    QCoro::Task<void> openRow(SettlementEntry row, bool settlement);

Q_SIGNALS:
    void changed();

private:
    void notify();
    // The loaded rows with their standing and search text in the list's order, and the rows of each bucket, made
    // again when the rows or the day change.
    struct Prepared {
        LedgerRow row;
        QString searchText;
    };
    const QList<Prepared>& prepared() const;

    Inputs m_inputs;
    bool m_shown = false;
    std::optional<SettlementsData> m_data;
    quint64 m_dataRevision = 0;
    QString m_search;
    QString m_directionFilter;
    QString m_stateFilter;
    std::optional<QString> m_counterpartyFilter;
    std::optional<std::pair<bool, QString>> m_selected;
    std::optional<QString> m_error;
    bool m_busy = false;
    QTimer m_timer;
    QMetaObject::Connection m_storeConnection;

    mutable QList<Prepared> m_prepared;
    mutable quint64 m_preparedRevision = 0;
    mutable QDate m_preparedDay;
    mutable QHash<QString, qsizetype> m_bucketCounts;
};

} // namespace tinctoria
