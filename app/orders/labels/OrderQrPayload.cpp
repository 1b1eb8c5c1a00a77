#include "orders/labels/OrderQrPayload.h"

#include "base/Errors.h"

#include <QStringList>

namespace tinctoria {

namespace {

const QString payloadTag = QStringLiteral("KX1");

bool isUuid(const QString& text) { return orderUuidPattern().match(text).hasMatch(); }

} // namespace

const QRegularExpression& orderUuidPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern;
}

QString buildOrderQrPayload(const QString& companyId, const QString& orderId)
{
    if (!isUuid(companyId) || !isUuid(orderId))
        throw FormatError(QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
    return payloadTag + u':' + companyId.toLower() + u':' + orderId.toLower();
}

std::optional<QString> parseOrderQrPayload(const QString& text, const QString& companyId)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3 || parts[0] != payloadTag)
        return std::nullopt;
    if (!isUuid(parts[1]) || !isUuid(parts[2]))
        return std::nullopt;
    // A label of another workshop opens nothing here, even when an order of the same id were known.
    if (parts[1].toLower() != companyId.toLower())
        return std::nullopt;
    return parts[2].toLower();
}

} // namespace tinctoria
