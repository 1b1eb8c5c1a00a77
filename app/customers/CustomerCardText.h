#pragma once

#include "records/Customer.h"
#include "records/Order.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// The orders of one customer, of every status, in the list's order.
QList<Order> ordersOfCustomer(const QList<Order>& orders, const QString& customerId);

// The lines under a customer's name on its card: phone, e-mail, "NIP …", address (empty ones skipped) and always
// "<n> zleceń".
QStringList customerCardLines(const Customer& customer, int orderCount);

// The subtitle of a search result: phone, e-mail and "NIP …", the non-empty ones joined by " • ".
QString customerSearchSubtitle(const Customer& customer);

// The avatar letter: the name's first user-perceived character in upper case, empty for an empty name.
QString customerInitial(const QString& name);

} // namespace tinctoria
