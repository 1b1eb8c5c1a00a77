/*
 * Builds an invoice line from an order's real-number quantity and price and appends it to the
 * caller's list.
 */
#include "invoices/model/OrderInvoiceLines.h"

#include "invoices/model/InvoiceLineText.h"

namespace tinctoria {

void addOrderDefaultLine(QList<InvoiceLine>& lines, const Order& order, const QString& name, double quantity,
                         const QString& unit, double price, const QString& vat)
{
    // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (!(quantity > 0) || !(price > 0))
        return;
    InvoiceLine line;
    line.name = name;
    line.quantity = invoiceScaledNumber(quantity, 1000.0);
    line.unit = unit;
    line.price = invoiceScaledNumber(price, 100.0);
    line.vat = vat.isEmpty() ? QStringLiteral("23") : vat;
    line.discountBps = 0;
    line.priceMode = order.addVat ? QStringLiteral("net") : QStringLiteral("gross");
    lines.append(line);
}

} // namespace tinctoria
