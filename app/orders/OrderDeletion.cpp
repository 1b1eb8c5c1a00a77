/*
 * Recognises a queued deletion of an order and writes the texts shown before and after deleting
 * it. The notice scans the pending operations with the matcher and falls back to the "done" text
 * when none fits.
 */
#include "orders/OrderDeletion.h"

#include "base/Json.h"
#include "sync/PendingOperation.h"

namespace tinctoria {

bool isPendingDeleteOf(const PendingOperation& operation, const QString& orderId)
{
    if (operation.type != QLatin1String("delete") || !operation.payload.is_object())
        return false;
    const auto id = operation.payload.find("id");
    // The type is checked before the string is read, so a missing or non-string id simply counts
    // as no match.
    return id != operation.payload.end() && id->is_string() && json::qstr(id->get<std::string>()) == orderId;
}

QString orderDeleteQuestion(const QString& orderNumber)
{
    return QStringLiteral("Zlecenie %1, jego elementy i zdjęcia zostaną usunięte. Rezerwacje farby zostaną zwolnione. "
                          "Historia już zużytej farby pozostanie bez zmian.")
        .arg(orderNumber);
}

QString orderDeletedNotice(const QList<PendingOperation>& pending, const QString& orderId, const QString& orderNumber)
{
    // One match is enough; an empty queue goes straight to the "done" text.
    for (const PendingOperation& operation : pending) {
        if (isPendingDeleteOf(operation, orderId))
            return QStringLiteral("Usunięcie zapisane na urządzeniu. Zostanie wysłane po odzyskaniu połączenia.");
    }
    return QStringLiteral("Zlecenie %1 zostało usunięte.").arg(orderNumber);
}

} // namespace tinctoria
