#pragma once
// The VAT of a sales document in PLN: a foreign-currency document's VAT converted at its exchange rate, one VAT
// rate at a time.

#include "invoices/model/Invoice.h"

#include <QString>

namespace tinctoria {

// amount × rateMicros / 1000000, formed exactly and rounded half away from zero. A result above
// 9,000,000,000,000,000 in size throws StateError "Kwota po przeliczeniu przekracza bezpieczny zakres.".
qint64 convertMinorUnitsByRateMicros(qint64 amount, qint64 rateMicros);
// The VAT of the document's lines with that rate, in PLN minor units. A foreign-currency correction converts its
// replacement lines and its original lines separately and gives the difference.
qint64 vatInPlnForRate(const Invoice& document, const QString& vatRate);
// The sum of vatInPlnForRate over the distinct rates of the document's own lines, each converted on its own.
qint64 invoiceVatTotalInPln(const Invoice& document);

} // namespace tinctoria
