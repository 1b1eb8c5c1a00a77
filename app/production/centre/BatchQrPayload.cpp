/*
 * Ties the general label format to the batch tag, so that writing and reading agree: building
 * turns a refusal into an exception, parsing passes an empty result on.
 */
#include "production/centre/BatchQrPayload.h"

#include "base/Errors.h"
#include "base/LabelPayload.h"

namespace tinctoria {

QString buildBatchQrPayload(const QString& companyId, const QString& batchId)
{
    const std::optional<QString> payload = buildLabelPayload(batchPayloadTag, companyId, batchId);
    if (!payload)
        throw FormatError(QStringLiteral("Nieprawidłowy identyfikator partii."));
    return *payload;
}

std::optional<QString> parseBatchQrPayload(const QString& text, const QString& companyId)
{
    return parseLabelPayload(batchPayloadTag, text, companyId);
}

} // namespace tinctoria
