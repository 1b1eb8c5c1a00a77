/*
 * Copies the customers and hashes each id to its position in that copy, then answers for one order
 * at a time: a walk-in order from its own fields, the others through registeredCustomer.
 */
#include "tracking/OrderCustomerIndex.h"

namespace tinctoria {

OrderCustomerIndex::OrderCustomerIndex(const QList<Customer>& customers)
    : m_customers(customers)
{
    m_byId.reserve(customers.size());
    // The store's lookup returns the first customer with an id; a later duplicate must not replace it.
    for (qsizetype i = 0; i < m_customers.size(); ++i) {
        if (!m_byId.contains(m_customers.at(i).id))
            m_byId.insert(m_customers.at(i).id, i);
    }
}

const Customer* OrderCustomerIndex::registeredCustomer(const Order& order) const
{
    if (order.isWalkIn())
        return nullptr;
    const auto it = m_byId.constFind(order.customerId);
    // The pointer leads into m_customers, so it must not be used after this index is gone. An id
    // that is not in the hash gives null, which name and phone turn into an empty text.
    return it == m_byId.constEnd() ? nullptr : &m_customers.at(it.value());
}

QString OrderCustomerIndex::name(const Order& order) const
{
    if (order.isWalkIn())
        return order.walkInName;
    const Customer* customer = registeredCustomer(order);
    return customer ? customer->name : QString();
}

QString OrderCustomerIndex::phone(const Order& order) const
{
    if (order.isWalkIn())
        return order.walkInPhone;
    const Customer* customer = registeredCustomer(order);
    return customer ? customer->phone : QString();
}

} // namespace tinctoria
