// What the queued stock changes send. The paint cards and suppliers themselves are record writes ("upsert",
// "delete"); stock movements and purchases go through RPCs that book them once per operation id.

#include "stock/StockOperations.h"

#include "store/PendingQueue.h"

namespace tinctoria {

void registerStockOperations(PendingQueue& queue)
{
    queue.registerOperation(
        rpcOperation(QStringLiteral("adjust_powder_stock_once"), QStringLiteral("adjust_powder_stock_once")));
    queue.registerOperation(
        rpcOperation(QStringLiteral("record_powder_purchase"), QStringLiteral("record_powder_purchase")));
}

} // namespace tinctoria
