#pragma once

#include "einvoicing/PurchaseInvoiceMeta.h"

#include <QByteArray>
#include <QList>

namespace tinctoria {

class PurchaseInvoiceStore;

// The list of received invoices with the workshop's own marks, as CSV bytes: a header row and one row per
// metadata row in the given order. The amounts are the metadata's, written as texts: nothing here settles them.
QByteArray buildPurchaseMetadataCsv(const QList<PurchaseInvoiceMeta>& rows, const PurchaseInvoiceStore& store);

} // namespace tinctoria
