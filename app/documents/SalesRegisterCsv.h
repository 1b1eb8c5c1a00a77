#pragma once

#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The register of issued sales documents as CSV text (callers write it as UTF-8): a header row and one row per
// issued document that is no proforma, in the given order. Money is written as numbers with a point in their
// shortest form ("12.3", "100.0", "-45.67"), so a spreadsheet can sum them. Errors of the documents' own readers
// (a currency that is no text, an amount beyond the safe range) pass on.
QString buildSalesRegisterCsv(const QList<Invoice>& documents);

} // namespace tinctoria
