#pragma once
// A line as the editor shows it, five texts, and the line read back from them.

#include "invoices/model/InvoiceLine.h"

#include <QString>

namespace tinctoria {

struct InvoiceLineTexts {
    QString name;
    QString quantity; // units, "1,5"
    QString price;    // currency units, "19,99"
    QString discount; // percent, "12,5"
    QString unit;
    bool operator==(const InvoiceLineTexts&) const = default;
};

// The shortest decimal text that reads back as the same real number, always with a fractional part and a decimal
// comma: 1 gives "1,0", 19.99 gives "19,99".
QString invoiceDecimalText(double value);
// The text's number (a comma or a point as the decimal mark) times the factor, rounded half away from zero; a
// text that is no finite number, or whose value does not fit a 64-bit integer, counts as 0.
qint64 invoiceScaledValue(const QString& text, double factor);
// The same for a number: value × factor formed in floating point, then rounded; 0 when it is not finite or too big.
qint64 invoiceScaledNumber(double value, double factor);

InvoiceLineTexts invoiceLineTexts(const InvoiceLine& line);
// The line the texts stand for, with the VAT code and price mode carried over unchanged.
InvoiceLine invoiceLineFromTexts(const InvoiceLineTexts& texts, const QString& vat, const QString& priceMode);

} // namespace tinctoria
