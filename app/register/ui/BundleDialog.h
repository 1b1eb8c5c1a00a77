#pragma once

#include "records/Customer.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class BundleChoice;

// "Jedna faktura do kilku zleceń": a customer, then two to fifty of that customer's unpaid, uninvoiced orders.
// Order rows are "bundle-order-<order id>".
class BundleDialog : public QDialog {
    Q_OBJECT
public:
    BundleDialog(BundleChoice& choice, const QList<Customer>& customers, QWidget* parent = nullptr);

    // The ticked ids once "Przygotuj fakturę" closed the dialog, none otherwise.
    const std::optional<QStringList>& answer() const noexcept { return m_answer; }

private:
    void renderOrders();
    void render();

    BundleChoice& m_choice;
    std::optional<QStringList> m_answer;
    QComboBox* m_customer;
    QWidget* m_orders;
    QVBoxLayout* m_orderRows;
    QLabel* m_empty;
    QPushButton* m_prepare;
};

// Shows the dialog over `parent`: the ticked order ids, none when cancelled.
QCoro::Task<std::optional<QStringList>> chooseBundleOrders(QWidget* parent, BundleChoice& choice,
                                                           QList<Customer> customers);

} // namespace tinctoria
