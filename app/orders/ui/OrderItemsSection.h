#pragma once

#include "records/OrderItem.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

// The further elements of a new order (the first is edited by the form's own fields and counts as position 1), the
// button that adds one more and the totals line.
class OrderItemsSection : public QWidget {
    Q_OBJECT
public:
    explicit OrderItemsSection(QWidget* parent = nullptr);

    void setItems(const QList<OrderItem>& items, qint64 totalQuantity, double totalArea, bool pricedPerPiece,
                  bool showArea);
    void setActionsEnabled(bool enabled);

signals:
    void addRequested();
    // Index into the further elements: 0 is position 2.
    void editRequested(int index);
    void removeRequested(int index);

private:
    QVBoxLayout* m_cards;
    QPushButton* m_add;
    QLabel* m_total;
    QLabel* m_pricing;
    bool m_actionsEnabled = true;
};

} // namespace tinctoria
