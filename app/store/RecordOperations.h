#pragma once
// The store's own queued operations: writes and deletes of one company record, and the backup restore's order.

#include "base/Json.h"
#include "store/PendingQueue.h"

#include <QCoroTask>
#include <QString>

namespace tinctoria {

class BackendClient;

// Registers "upsert" and "delete".
void registerRecordOperations(PendingQueue& queue);

// Writes one row of a company table: orders, customers, powders and quality issues through the backend's
// save_company_record, every other table as an upsert.
QCoro::Task<void> saveCompanyRecord(BackendClient& backend, QString table, Json row);

// The restore's order creation sent at once: one attempt, no renumbering, no change of the held order (the lists
// take the backup's records after the last write). Its replay is the "create_order" row's.
QCoro::Task<void> sendRestoredOrderOnce(OperationContext context, Json payload);

} // namespace tinctoria
