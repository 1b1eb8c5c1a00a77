#pragma once
// The tick rows of "Czynności zbiorcze" as a list model: one checkable row per candidate order with its number and
// items, its stage and due date, and its outcome of the last run. Only the rows in view are drawn, however many
// orders the list handed over.

#include "records/Order.h"

#include <QAbstractListModel>
#include <QList>

namespace tinctoria {

class BulkOrderActionsState;

class BulkOrderList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BulkOrderList(BulkOrderActionsState& state, QObject* parent = nullptr);

    // Takes the state's candidates again; rows of the same orders keep their place.
    void refresh();
    const QList<Order>& orders() const noexcept { return m_orders; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    BulkOrderActionsState& m_state;
    QList<Order> m_orders;
};

} // namespace tinctoria
