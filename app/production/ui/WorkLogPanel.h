#pragma once
// The shop-floor state of an order on a task card, read only: the work, why it is held, where its elements lie, the
// final check and who changed it last.

#include "records/Order.h"
#include "records/OrderWorkspace.h"

#include <QFrame>

class QLabel;

namespace tinctoria {

class WorkLogPanel : public QFrame {
    Q_OBJECT
public:
    explicit WorkLogPanel(QWidget* parent = nullptr);

    void setOrder(const Order& order, const OrderWorkspace& workspace);
    // The lines shown, in order.
    QStringList lines() const;

private:
    QLabel* m_work;
    QLabel* m_reason;
    QLabel* m_place;
    QLabel* m_check;
    QLabel* m_lastChange;
};

} // namespace tinctoria
