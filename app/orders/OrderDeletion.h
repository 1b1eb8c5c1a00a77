#pragma once
// The texts around deleting an order from its card.

#include <QList>
#include <QString>

namespace tinctoria {

struct PendingOperation;

// A queued deletion of this order: type "delete" with payload "id" equal to the order id.
bool isPendingDeleteOf(const PendingOperation& operation, const QString& orderId);

QString orderDeleteQuestion(const QString& orderNumber);

// The notice after a deletion the store accepted: waiting for the connection while the queue holds it, else done.
QString orderDeletedNotice(const QList<PendingOperation>& pending, const QString& orderId, const QString& orderNumber);

} // namespace tinctoria
