#pragma once
// Which order a scanned label or a typed order number names.

#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The orders (of both kinds) the text names: by the order id of a label of this workshop; any other text with a
// ":" names none (a label of another workshop or a damaged one); otherwise the orders whose number equals the text
// in any letter case. The caller opens an order only when exactly one is found.
QList<Order> ordersForScannedText(const QList<Order>& orders, const QString& text, const QString& companyId);

} // namespace tinctoria
