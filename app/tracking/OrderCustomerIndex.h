#pragma once

#include "records/Customer.h"
#include "records/Order.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tinctoria {

// The customer of each order as AppStore::customerForOrder finds it (the walk-in name and phone of a one-off
// customer, else the registered customer with the order's customer id), with the register indexed once, so that a
// list of thousands of orders does not scan the customers again for every order.
class OrderCustomerIndex {
public:
    explicit OrderCustomerIndex(const QList<Customer>& customers);

    // The registered customer, or null for a walk-in order and an unknown id.
    const Customer* registeredCustomer(const Order& order) const;
    // "" when there is no customer.
    QString name(const Order& order) const;
    QString phone(const Order& order) const;

private:
    QList<Customer> m_customers;
    QHash<QString, qsizetype> m_byId;
};

} // namespace tinctoria
