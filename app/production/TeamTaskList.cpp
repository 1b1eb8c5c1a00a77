/*
 * Keeps a sorted copy of the orders a member may see, each with its search text, and filters that
 * copy on demand. rebuild takes the rights, assignments and customer names from the store and must
 * run again whenever the store changes; until its first run the list is empty. matching only reads
 * the prepared tasks and returns pointers into them.
 */
#include "production/TeamTaskList.h"

#include "store/AppStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tinctoria {

namespace {

bool taskStageMatches(const QString& key, OrderStatus status)
{
    if (key == QLatin1String("active"))
        return status == OrderStatus::accepted;
    if (key == QLatin1String("painted"))
        return status == OrderStatus::painted;
    if (key == QLatin1String("collected"))
        return status == OrderStatus::collected;
    // "all" ends here, and so does a key not listed above: both let every stage through.
    return true;
}

} // namespace

const QList<TeamTaskChip>& teamTaskChips()
{
    static const QList<TeamTaskChip> chips{{QStringLiteral("active"), QStringLiteral("Do wykonania")},
                                           {QStringLiteral("painted"), QStringLiteral("Pomalowane")},
                                           {QStringLiteral("collected"), QStringLiteral("Wydane")},
                                           {QStringLiteral("all"), QStringLiteral("Wszystkie")}};
    return chips;
}

void TeamTaskList::rebuild(const AppStore& store)
{
    const WorkshopData& data = store.data();
    m_manager = store.mayManageEmployees();
    const bool seesInternal = store.isOwner() || data.canManageInternalProduction;
    const QString me = store.currentUserId();
    QSet<QString> mine;
    for (const OrderAssignment& assignment : data.orderAssignments) {
        if (assignment.assignedUserId == me)
            mine.insert(assignment.orderId);
    }
    QHash<QString, QString> customerNames;
    for (const Customer& customer : data.customers)
        customerNames.insert(customer.id, customer.name);

    m_tasks.clear();
    for (const Order& order : data.orders) {
        // This applies to managers too: the right to manage employees alone does not reveal
        // internal orders.
        if (order.isInternal && !seesInternal)
            continue;
        const bool isMine = mine.contains(order.id);
        if (!m_manager && !isMine)
            continue;
        QString customer;
        // A customer id without a matching customer leaves the name empty; the walk-in name is
        // tried only when there is no customer id.
        if (!order.customerId.isEmpty())
            customer = customerNames.value(order.customerId);
        else if (order.isWalkIn())
            customer = order.walkInName;
        Task task{order, QString(), isMine};
        // Lower-cased once here, because matching lower-cases what was typed and then compares
        // case-sensitively.
        task.haystack = (order.number + QLatin1Char(' ') + order.itemName + QLatin1Char(' ') + order.ralColor
                         + QLatin1Char(' ') + customer)
                            .toLower();
        m_tasks.append(std::move(task));
    }
    // Undated tasks count as due on the first day of the year 9999: after every dated one, by number among
    // themselves.
    static const qint64 undated = Instant::fromLocalFields(9999, 1, 1)->microsSinceEpoch();
    std::sort(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
        const qint64 dueA = a.order.dueAt ? a.order.dueAt->microsSinceEpoch() : undated;
        const qint64 dueB = b.order.dueAt ? b.order.dueAt->microsSinceEpoch() : undated;
        if (dueA != dueB)
            return dueA < dueB;
        // Equal due times fall back to the number, compared as text, so "10" comes before "9".
        return a.order.number < b.order.number;
    });
}

QList<const Order*> TeamTaskList::matching(const TeamTaskFilter& filter) const
{
    // For a non-manager the filter's switch has no effect: the restriction to their own tasks
    // stays on.
    const bool onlyMine = !m_manager || filter.onlyMine;
    const QString needle = filter.searchText.trimmed().toLower();
    QList<const Order*> found;
    for (const Task& task : m_tasks) {
        if ((onlyMine && !task.mine) || !taskStageMatches(filter.statusFilter, task.order.status))
            continue;
        if (!needle.isEmpty() && !task.haystack.contains(needle))
            continue;
        // Points into m_tasks, so the result is valid only until the next rebuild.
        found.append(&task.order);
    }
    return found;
}

} // namespace tinctoria
