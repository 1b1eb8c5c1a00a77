/*
 * Applies one action, a due date, an assignee or label printing, to the orders the user has
 * ticked. Setters record the choices and emit changed(); run() validates them, asks for
 * confirmation and then works through the orders, keeping a result for each due date or
 * assignment. Orders are read from the store through candidates(), so an id that is no longer
 * there drops out. Access is tied to one company and user and is tested again after the
 * confirmation and before each single change. After a wait the coroutines check that this object
 * still exists before using it.
 */
#include "tracking/BulkOrderActionsState.h"

#include "base/Errors.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

const QString bulkUnfinishedText =
    QStringLiteral("Nie ukończono działania. Sprawdź wyniki poszczególnych zleceń i dostęp do drukarki.");

QString bulkDayText(const Instant& moment)
{
    return moment.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

BulkOrderActionsState::BulkOrderActionsState(AppStore& store, const QList<QString>& orderIds, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_orderIds(orderIds.cbegin(), orderIds.cend())
{
}

// The first call fixes the company and user; later calls compare against them. After a switch of
// company or account the answer is false, so a selection made in one company is not applied in
// another.
bool BulkOrderActionsState::hasAccess() const
{
    if (!m_accessTaken) {
        m_accessTaken = true;
        m_company = m_store.data().companyId;
        m_user = m_store.currentUserId();
    }
    return m_store.data().companyId == m_company && m_store.currentUserId() == m_user
           && (m_store.isOwner() || m_store.data().canEditOrders);
}

bool BulkOrderActionsState::mayAssign() const { return m_store.mayManageEmployees(); }

// The result follows the store's order, not that of the ids passed in, and leaves out internal
// orders for users without the right to see them.
QList<Order> BulkOrderActionsState::candidates() const
{
    const bool seesInternal = m_store.isOwner() || m_store.data().canManageInternalProduction;
    QList<Order> orders;
    for (const Order& order : m_store.data().orders) {
        if (m_orderIds.contains(order.id) && (!order.isInternal || seesInternal))
            orders.append(order);
    }
    return orders;
}

void BulkOrderActionsState::setAction(BulkAction action)
{
    m_action = action;
    Q_EMIT changed();
}

QCoro::Task<void> BulkOrderActionsState::loadMembers()
{
    QPointer<BulkOrderActionsState> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<OrderAssignee>> loading = m_store.loadAssignableMembers();
        QList<OrderAssignee> loaded = co_await std::move(loading);
        if (!self)
            co_return;
        // Replaced only after a successful load, so a failed one leaves the earlier team in place.
        m_members = std::move(loaded);
    } catch (const std::exception&) {
        failure = QStringLiteral("Nie pobrano zespołu. Sprawdź połączenie.");
    }
    if (!self)
        co_return;
    if (failure)
        m_message = failure;
    Q_EMIT changed();
}

void BulkOrderActionsState::setDueDay(QDate day)
{
    // Noon local time keeps the date stable: a reader whose zone differs by less than twelve hours
    // still sees the same day.
    m_dueDate = Instant::fromLocalFields(day.year(), day.month(), day.day(), 12);
    Q_EMIT changed();
}

void BulkOrderActionsState::setAssignee(QString userId)
{
    // An empty id is a real choice, "Nieprzydzielone"; only an unset m_assignee means that nothing
    // was chosen yet, and run() refuses that.
    m_assignee = std::move(userId);
    Q_EMIT changed();
}

// Returns the state actually reached, not the one asked for: with maxSelection orders ticked, a
// further one is ignored and gives false, so the caller can put its checkbox back.
bool BulkOrderActionsState::setTicked(const QString& orderId, bool ticked)
{
    if (!ticked)
        m_selection.remove(orderId);
    else if (m_selection.size() < maxSelection)
        m_selection.insert(orderId);
    // Asked before telling: a listener may drop what `orderId` refers to.
    const bool nowTicked = m_selection.contains(orderId);
    Q_EMIT changed();
    return nowTicked;
}

void BulkOrderActionsState::selectFirstHundred()
{
    const QList<Order> orders = candidates();
    for (qsizetype i = 0; i < orders.size() && i < maxSelection; ++i)
        m_selection.insert(orders.at(i).id);
    Q_EMIT changed();
}

void BulkOrderActionsState::clearSelection()
{
    m_selection.clear();
    Q_EMIT changed();
}

QString BulkOrderActionsState::rowTitle(const Order& order)
{
    return order.number + QStringLiteral(" • ") + order.itemName;
}

QString BulkOrderActionsState::rowSubtitle(const Order& order) const
{
    QString text = label(order.status);
    if (order.dueAt)
        text += QStringLiteral(" • ") + bulkDayText(*order.dueAt);
    // The outcome of the latest run goes on a second line; an order that has none keeps a single
    // line.
    const auto result = m_results.constFind(order.id);
    if (result != m_results.constEnd())
        text += QLatin1Char('\n') + result.value();
    return text;
}

// None can mean no choice, the empty id or an id absent from the loaded team; a caller that must
// tell these apart looks at m_assignee too.
std::optional<OrderAssignee> BulkOrderActionsState::chosenMember() const
{
    if (!m_assignee)
        return std::nullopt;
    for (const OrderAssignee& member : m_members) {
        if (member.id == *m_assignee)
            return member;
    }
    return std::nullopt;
}

QString BulkOrderActionsState::summaryLine() const
{
    switch (m_action) {
    case BulkAction::due:
        return m_dueDate ? QStringLiteral("Nowy termin: ") + bulkDayText(*m_dueDate) : QString();
    case BulkAction::assign: {
        const std::optional<OrderAssignee> member = chosenMember();
        return QStringLiteral("Osoba: ") + (member ? member->name : QStringLiteral("Nieprzydzielone"));
    }
    // Labels have no setting to sum up; the empty text makes confirmationText() drop the heading
    // and its blank line.
    case BulkAction::labels:
        return {};
    }
    return {};
}

QString BulkOrderActionsState::confirmationText(const QList<Order>& orders) const
{
    QStringList lines;
    const QString summary = summaryLine();
    if (!summary.isEmpty())
        lines << summary << QString();
    for (const Order& order : orders)
        lines << rowTitle(order);
    lines << QString()
          << QStringLiteral("Zmiany są wykonywane osobno. Ewentualne niepowodzenia pokażemy przy każdym zleceniu.");
    return lines.join(QLatin1Char('\n'));
}

void BulkOrderActionsState::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    Q_EMIT changed();
}

QCoro::Task<void> BulkOrderActionsState::run(BulkRunHooks hooks)
{
    if (m_running || !hasAccess())
        co_return;
    // This list is fixed before the question is asked, so the orders named in the confirmation are
    // the ones processed.
    QList<Order> orders;
    for (const Order& order : candidates()) {
        if (m_selection.contains(order.id))
            orders.append(order);
    }
    if (orders.isEmpty() || orders.size() > maxSelection) {
        setMessage(QStringLiteral("Wybierz od 1 do 100 zleceń."));
        co_return;
    }
    if (m_action == BulkAction::due && !m_dueDate) {
        setMessage(QStringLiteral("Wybierz nowy termin."));
        co_return;
    }
    // Assigning needs the right to manage employees on top of hasAccess(). An empty id passes,
    // since it stands for unassigning.
    if (m_action == BulkAction::assign && (!mayAssign() || !m_assignee)) {
        setMessage(QStringLiteral("Wybierz osobę lub opcję „Nieprzydzielone”."));
        co_return;
    }

    QPointer<BulkOrderActionsState> self(this);
    QCoro::Task<bool> asking = hooks.confirm(confirmationText(orders));
    const bool confirmed = co_await std::move(asking);
    // The order matters: self is tested first because hasAccess() reads members. Access is asked
    // again since the user or company may have changed while the question was open.
    if (!self || !confirmed || !hooks.shown() || !hasAccess())
        co_return;

    m_running = true;
    m_message.reset();
    m_results.clear();
    Q_EMIT changed();
    // Copied so that a setAction() call during the waits below cannot switch the kind of change
    // halfway through the orders.
    const BulkAction action = m_action;
    try {
        if (action == BulkAction::labels) {
            QHash<QString, QString> names;
            for (const Order& order : std::as_const(orders)) {
                const std::optional<Customer> customer = m_store.customerForOrder(order);
                // An order without a customer record is labelled with its walk-in name.
                names.insert(order.id, customer ? customer->name : order.walkInName);
            }
            // All labels go out in one call, so there are no results per order and the ticks stay.
            QCoro::Task<void> printing = hooks.printLabels(orders, m_company.value_or(QString()), names);
            co_await std::move(printing);
            if (!self)
                co_return;
        } else {
            // The member is matched when the run starts; "Nieprzydzielone" matches nobody and unassigns. An id the
            // loaded team does not know is handed on as it is, so the store refuses it instead of unassigning.
            std::optional<OrderAssignee> member = chosenMember();
            if (action == BulkAction::assign && !member && m_assignee && !m_assignee->isEmpty())
                member = OrderAssignee{*m_assignee, QString(), false, false};
            const std::optional<Instant> due = m_dueDate;
            for (const Order& order : std::as_const(orders)) {
                // Each wait gives the account time to change. The throw ends the loop through the
                // catch below; orders already changed stay changed and keep their results.
                if (!hasAccess())
                    throw StateError(bulkUnfinishedText);
                std::optional<QString> error;
                if (action == BulkAction::due) {
                    // Order and date are captured by value and the store by reference, so the
                    // change does not depend on this object while the store holds it.
                    std::function<QCoro::Task<void>()> change = [&store = m_store, order, due] {
                        return store.setOrderDueDate(order, *due);
                    };
                    QCoro::Task<std::optional<QString>> changing = m_store.runAction(std::move(change));
                    error = co_await std::move(changing);
                } else {
                    QCoro::Task<std::optional<QString>> assigning = m_store.assignOrder(order, member);
                    error = co_await std::move(assigning);
                }
                if (!self)
                    co_return;
                if (error) {
                    // A refused order stays ticked and the loop goes on. If 2 of 5 are refused,
                    // the 3 accepted ones are unticked and the next run retries just those 2.
                    m_results.insert(order.id, *error);
                } else {
                    QString accepted = QStringLiteral("Przyjęto zmianę");
                    if (!m_store.data().pendingOperations.isEmpty())
                        accepted += QStringLiteral(" — oczekuje synchronizacji");
                    m_results.insert(order.id, accepted);
                    m_selection.remove(order.id);
                }
                Q_EMIT changed();
            }
        }
    } catch (...) {
        if (!self)
            co_return;
        // The general text covers failures that belong to no single order; the rows show how far
        // the run came.
        m_message = bulkUnfinishedText;
    }
    // Both the normal end and the catch arrive here, so a failed run does not block the next one.
    m_running = false;
    Q_EMIT changed();
}

} // namespace tinctoria
