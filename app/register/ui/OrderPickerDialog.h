#pragma once

#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QListWidget;

namespace tinctoria {

// "Wybierz zlecenie": the orders by number and items; choosing one closes the dialog with it.
class OrderPickerDialog : public QDialog {
    Q_OBJECT
public:
    OrderPickerDialog(QList<Order> orders, QWidget* parent = nullptr);

    const std::optional<Order>& chosenOrder() const noexcept { return m_chosen; }

private:
    QList<Order> m_orders;
    std::optional<Order> m_chosen;
};

// The chosen order, none when dismissed.
QCoro::Task<std::optional<Order>> pickOrderToInvoice(QWidget* parent, QList<Order> orders);

} // namespace tinctoria
