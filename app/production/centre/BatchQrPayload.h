#pragma once
// The batch QR payload, the one code format of production batches: "KB1:<company id>:<batch id>", both ids as
// lower-case UUIDs. The label carries it; the scan and the batch search read it.

#include <QString>

#include <optional>

namespace tinctoria {

inline const QString batchPayloadTag = QStringLiteral("KB1");

// Throws FormatError "Nieprawidłowy identyfikator partii." unless both ids are UUIDs.
QString buildBatchQrPayload(const QString& companyId, const QString& batchId);

// The batch id in lower case that the text names for this company, or none.
std::optional<QString> parseBatchQrPayload(const QString& text, const QString& companyId);

} // namespace tinctoria
