#pragma once
// "Co blokuje zlecenia?": every order the member may see that needs attention before it can be released, with its
// reasons in a fixed order, computed from what the device holds (no backend query).

#include "records/Order.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

class AppStore;

// Order id → the order's reasons, in order: missing paints or usage data, missing area, missing price, nobody
// responsible, a hold, a passed deadline, a release blocker. An order without a reason is not in the map; a
// collected order never is.
QHash<QString, QStringList> ordersNeedingAttention(const AppStore& store);

struct ReleaseReviewEntry {
    Order order;
    QStringList reasons;
    QString searchText; // number, item summary and reasons, joined by spaces, in lower case
};

// The review's list: the orders of the map, soonest due first (undated last, the store's order within a tie), and
// the search over them. Made again at every change of the store; a keystroke only searches.
class ReleaseReviewList {
public:
    void rebuild(const AppStore& store);
    // The entries whose search text holds the query as typed (lower-cased, not trimmed); an empty query keeps all.
    QList<const ReleaseReviewEntry*> matching(const QString& query) const;
    qsizetype size() const noexcept { return m_entries.size(); }

private:
    QList<ReleaseReviewEntry> m_entries;
};

} // namespace tinctoria
