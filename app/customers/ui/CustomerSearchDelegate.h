#pragma once

#include "records/Customer.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tinctoria {

// The full-window customer search: a query field over the customers handed to it, the matches listed while typing,
// and the chosen customer as its outcome (none after the back arrow).
class CustomerSearchDelegate : public QDialog {
    Q_OBJECT
public:
    explicit CustomerSearchDelegate(QList<Customer> customers, QWidget* parent = nullptr);

    const std::optional<Customer>& chosen() const noexcept { return m_chosen; }
    // The customers the current query finds, in the list's order.
    QList<Customer> matchingCustomers() const;

private:
    void showMatches();

    QList<Customer> m_customers;
    std::optional<Customer> m_chosen;
    QLineEdit* m_query;
    QToolButton* m_clear;
    QListWidget* m_results;
};

// Opens the search over `customers`; gives the chosen customer, or none.
QCoro::Task<std::optional<Customer>> searchCustomer(QWidget* context, QList<Customer> customers);

} // namespace tinctoria
