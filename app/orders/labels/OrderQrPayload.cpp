#include "orders/labels/OrderQrPayload.h"

#include "base/Errors.h"
#include "base/LabelPayload.h"

namespace tinctoria {

namespace {

const QString payloadTag = QStringLiteral("KX1");

} // namespace

const QRegularExpression& orderUuidPattern() { return uuidPattern(); }

QString buildOrderQrPayload(const QString& companyId, const QString& orderId)
{
    const std::optional<QString> payload = buildLabelPayload(payloadTag, companyId, orderId);
    if (!payload)
        throw FormatError(QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
    return *payload;
}

std::optional<QString> parseOrderQrPayload(const QString& text, const QString& companyId)
{
    // A label of another workshop opens nothing here, even when an order of the same id were known.
    return parseLabelPayload(payloadTag, text, companyId);
}

} // namespace tinctoria
