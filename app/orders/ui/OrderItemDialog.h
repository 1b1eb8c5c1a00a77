#pragma once

#include "orders/OrderItemInput.h"
#include "records/OrderItem.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

// "Dodaj pozycję" / "Edytuj pozycję": one further element of the order being taken in. Nothing reaches the store.
class OrderItemDialog : public QDialog {
    Q_OBJECT
public:
    OrderItemDialog(bool pricedPerPiece, bool areaShown, std::optional<OrderItem> edited, QWidget* parent = nullptr);

    // The element once the dialog was accepted; none before and after a cancel.
    const std::optional<OrderItem>& result() const noexcept { return m_result; }

private:
    void submit();
    void updateErrors();

    std::optional<OrderItem> m_edited;
    std::optional<OrderItem> m_result;
    OrderItemInput m_input;
    QLineEdit* m_name;
    QLineEdit* m_quantity;
    QLineEdit* m_area = nullptr;
    QLabel* m_nameError;
    QLabel* m_quantityError;
    QLabel* m_areaError = nullptr;
};

// Shows the dialog over `parent` and gives the new or changed element, or none when it was cancelled.
QCoro::Task<std::optional<OrderItem>> showOrderItemDialog(QWidget* parent, bool pricedPerPiece, bool areaShown,
                                                          std::optional<OrderItem> edited = std::nullopt);

} // namespace tinctoria
