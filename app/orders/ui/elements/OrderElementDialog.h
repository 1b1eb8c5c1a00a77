#pragma once

#include "records/Order.h"
#include "records/OrderItem.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tinctoria {

class AppStore;

// Asks for a RAL colour from the palette; none when the user chose nothing.
using RalPicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* parent)>;

// "Dodaj element do <number>" / "Edytuj element": name, pieces, total area (with the area calculator) and RAL
// colour of one element of a saved order, saved through the store. Entries that cannot be saved are ignored and the
// dialog stays open.
class OrderElementDialog : public QDialog {
    Q_OBJECT
public:
    OrderElementDialog(AppStore& store, Order order, std::optional<OrderItem> existing, RalPicker ralPicker = {},
                       QWidget* parent = nullptr);

    bool saving() const noexcept { return m_saving; }
    void reject() override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> calculateArea();
    QCoro::Task<void> pickRal();
    void setSaving(bool saving);

    AppStore& m_store;
    Order m_order;
    std::optional<OrderItem> m_existing;
    RalPicker m_ralPicker;
    bool m_saving = false;
    QLineEdit* m_name;
    QLineEdit* m_quantity;
    QLineEdit* m_area = nullptr; // none for a wheel renovation
    QToolButton* m_calculator = nullptr;
    QLineEdit* m_ral;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QString m_areaStart;
};

// Opens the element dialog for the order held by the store: for the element with `itemId`, or for a new element
// when none is given. Completes when the dialog closed; nothing opens when the store holds no such order or
// element. `ralPicker` adds the palette button to the RAL field.
QCoro::Task<void> showOrderElementDialog(QWidget* parent, AppStore& store, QString orderId,
                                         std::optional<QString> itemId = std::nullopt, RalPicker ralPicker = {});

// "Uzupełnij m²": the dialog for the order's first element without an area (the first element when all have one,
// a new element when the order has none).
QCoro::Task<void> showCompleteAreaDialog(QWidget* parent, AppStore& store, QString orderId, RalPicker ralPicker = {});

} // namespace tinctoria
