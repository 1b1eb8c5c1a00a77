/*
 * Reuses invoiceDecimalText and turns its decimal comma back into a point.
 */
#include "invoices/model/PlainDecimalText.h"

#include "invoices/model/InvoiceLineText.h"

namespace tinctoria {

QString plainDecimalText(double value)
{
    QString text = invoiceDecimalText(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

} // namespace tinctoria
