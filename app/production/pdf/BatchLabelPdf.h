#pragma once
// The 50 × 50 mm label of a production batch: "Tinctoria / <code>", the QR code of the batch's payload, the order
// number with the pieces, and where the code is looked up.

#include <QByteArray>
#include <QString>

namespace tinctoria {

// One page 141.7323 pt square with 2 mm margins. Throws FormatError "Nieprawidłowy identyfikator partii." for ids
// that are no UUIDs (then no PDF is made) and when the font or the document cannot be made.
QByteArray buildBatchLabelPdf(const QString& companyId, const QString& batchId, const QString& code,
                              const QString& orderNumber, qint64 quantity);

} // namespace tinctoria
