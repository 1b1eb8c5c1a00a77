#pragma once

#include "invoices/model/InvoiceLine.h"
#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The lines an invoice of the order starts with: one per priced service (painting, preparation, sandblasting,
// primer, clear coat), or for a wheel order its one wheel line, which may be none at all. An order with no priced
// service gets one gross line at its gross revenue, whatever that is.
QList<InvoiceLine> orderDefaultLines(const Order& order, const QString& vat = QStringLiteral("23"));

} // namespace tinctoria
