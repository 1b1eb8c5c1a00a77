/*
 * Presents the candidate orders of BulkOrderActionsState as checkable rows. The orders are a copy
 * taken by refresh(), while ticks and subtitles are asked of the state at each data() call, so the
 * page has to call refresh() after a change to get the view repainted. A tick travels through
 * setData() to the state and is not stored here.
 */
#include "orders/ui/workorg/BulkOrderList.h"

#include "tracking/BulkOrderActionsState.h"

namespace tinctoria {

BulkOrderList::BulkOrderList(BulkOrderActionsState& state, QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
    refresh();
}

void BulkOrderList::refresh()
{
    // Order counts too: going from A, B, C to A, C, B resets the model. A reset makes the view
    // start over, so it is kept for real changes of rows.
    QList<Order> next = m_state.candidates();
    bool sameRows = next.size() == m_orders.size();
    for (qsizetype i = 0; sameRows && i < next.size(); ++i)
        sameRows = next.at(i).id == m_orders.at(i).id;
    if (!sameRows) {
        beginResetModel();
        m_orders = std::move(next);
        endResetModel();
        return;
    }
    // No roles are named, so texts and ticks are both repainted. An empty list is left out, as it
    // has no last row.
    m_orders = std::move(next);
    if (!m_orders.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_orders.size()) - 1));
}

int BulkOrderList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_orders.size()); }

QVariant BulkOrderList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_orders.size())
        return {};
    const Order& order = m_orders.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString(BulkOrderActionsState::rowTitle(order) + QLatin1Char('\n') + m_state.rowSubtitle(order));
    case Qt::CheckStateRole:
        return m_state.selection().contains(order.id) ? Qt::Checked : Qt::Unchecked;
    case Qt::UserRole:
        return order.id;
    default:
        return {};
    }
}

bool BulkOrderList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_orders.size() || m_state.running())
        return false;
    const bool ticked = value.toInt() == Qt::Checked;
    // A copy: ticking redraws the page, which takes the rows anew.
    const QString orderId = m_orders.at(index.row()).id;
    m_state.setTicked(orderId, ticked);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags BulkOrderList::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are neither enabled nor checkable during a run, and setData() refuses as well.
    if (m_state.running())
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

} // namespace tinctoria
