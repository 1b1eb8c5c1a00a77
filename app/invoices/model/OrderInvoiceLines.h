#pragma once
// The default invoice lines of an order.

#include "invoices/model/InvoiceLine.h"
#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

// Appends one line for a service of the order: quantity in units and price in złoty, each scaled (× 1000 and × 100)
// in floating point and rounded half away from zero, the VAT code given ("23" by default), no discount, and the
// price taken as net when the order adds VAT on top, else as gross. Nothing is added unless both are above 0.
void addOrderDefaultLine(QList<InvoiceLine>& lines, const Order& order, const QString& name, double quantity,
                         const QString& unit, double price, const QString& vat = QStringLiteral("23"));

} // namespace tinctoria
