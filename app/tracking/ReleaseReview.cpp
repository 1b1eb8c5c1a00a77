/*
 * Works out which visible orders need attention and why, then turns that into a searchable list.
 * ordersNeedingAttention first gathers sets of order ids from the workshop data, then walks the
 * visible orders once and looks each up in them. rebuild() joins the resulting map with the
 * store's orders, prepares the search texts and sorts; matching() reads only what the last
 * rebuild() left.
 */
#include "tracking/ReleaseReview.h"

#include "base/Clock.h"
#include "stock/PaintDemand.h"
#include "store/AppStore.h"
#include "tracking/LocalDays.h"
#include "tracking/OrderOverdue.h"

#include <QSet>

#include <algorithm>

namespace tinctoria {

QHash<QString, QStringList> ordersNeedingAttention(const AppStore& store)
{
    const WorkshopData& data = store.data();
    const bool seesInternal = store.isOwner() || data.canManageInternalProduction;
    const bool managesTeam = store.mayManageEmployees();
    const bool seesPrices = store.canViewPrices();

    // Filtered before the paint demand is computed, so internal orders the member may not see
    // don't contribute to the demand either.
    QList<Order> visible;
    visible.reserve(data.orders.size());
    for (const Order& order : data.orders) {
        if (!order.isInternal || seesInternal)
            visible.append(order);
    }

    // A recorded painting run means the order's paint has been booked already.
    PaintDemandOptions options;
    for (const CoatingRecord& record : data.coatingRecords)
        options.excludedOrderIds.insert(record.orderId);
    const PaintDemandSummary demand =
        computePaintDemand(visible, data.powders, data.powderKgPerM2, data.powderKgPerWheel, options);
    QSet<QString> paintsMissing;
    for (const PaintDemandLine& line : demand.linesNeedingAttention()) {
        for (const PaintDemandEntry& entry : line.entries)
            paintsMissing.insert(entry.orderId);
    }
    QSet<QString> assigned;
    for (const OrderAssignment& assignment : data.orderAssignments)
        assigned.insert(assignment.orderId);

    // One moment for the whole pass, so the orders are all judged against the same "now".
    const LocalDays days(Clock::nowUtc());
    QHash<QString, QStringList> reasons;
    for (const Order& order : std::as_const(visible)) {
        if (order.status == OrderStatus::collected)
            continue;
        const bool accepted = order.status == OrderStatus::accepted;
        QStringList found;
        // This check and the next three ask for the accepted status; the hold and deadline checks
        // have no status test here, and the release blocker is asked for painted orders only.
        if (accepted && paintsMissing.contains(order.id))
            found.append(QStringLiteral("Farby lub dane zużycia wymagają uzupełnienia"));
        if (accepted && !order.isWheelRenovation && order.isAreaIncomplete())
            found.append(QStringLiteral("Powierzchnia do uzupełnienia"));
        if (accepted && seesPrices && order.isQuoteIncomplete())
            found.append(QStringLiteral("Wycena do uzupełnienia"));
        if (accepted && managesTeam && !assigned.contains(order.id))
            found.append(QStringLiteral("Brak osoby odpowiedzialnej"));
        const auto workspace = data.orderWorkspace.constFind(order.id);
        // An order may have no workspace entry, so the end is tested before the iterator is read.
        if (workspace != data.orderWorkspace.constEnd() && workspace->workStatus == WorkProgress::hold)
            found.append(QStringLiteral("Wstrzymane: ") + workspace->holdReason);
        if (isOrderOverdue(order, days))
            found.append(QStringLiteral("Przekroczony termin realizacji"));
        if (order.status == OrderStatus::painted) {
            if (const std::optional<QString> blocker = store.releaseBlocker(order))
                found.append(*blocker);
        }
        if (!found.isEmpty())
            reasons.insert(order.id, found);
    }
    return reasons;
}

void ReleaseReviewList::rebuild(const AppStore& store)
{
    const QHash<QString, QStringList> reasons = ordersNeedingAttention(store);
    m_entries.clear();
    m_entries.reserve(reasons.size());
    // Walks the store's list rather than the hash, whose order is arbitrary; the stable sort below
    // relies on this sequence for ties.
    for (const Order& order : store.data().orders) {
        const auto found = reasons.constFind(order.id);
        if (found == reasons.constEnd())
            continue;
        ReleaseReviewEntry entry{order, found.value(), QString()};
        entry.searchText =
            (order.number + QLatin1Char(' ') + order.itemName + QLatin1Char(' ') + found->join(QLatin1Char(' ')))
                .toLower();
        m_entries.append(std::move(entry));
    }
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const ReleaseReviewEntry& a, const ReleaseReviewEntry& b) {
        // With a date missing, a goes first only if it alone has one; two undated orders compare
        // as equal, as a strict weak ordering needs.
        if (!a.order.dueAt || !b.order.dueAt)
            return a.order.dueAt.has_value() && !b.order.dueAt.has_value();
        return *a.order.dueAt < *b.order.dueAt;
    });
}

// The pointers lead into m_entries and hold only until the next rebuild().
QList<const ReleaseReviewEntry*> ReleaseReviewList::matching(const QString& query) const
{
    QList<const ReleaseReviewEntry*> found;
    const QString needle = query.toLower();
    for (const ReleaseReviewEntry& entry : m_entries) {
        if (entry.searchText.contains(needle))
            found.append(&entry);
    }
    return found;
}

} // namespace tinctoria
