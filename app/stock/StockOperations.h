#pragma once

namespace tinctoria {

class PendingQueue;

// Registers the queued operations of the paint stock: "adjust_powder_stock_once" and "record_powder_purchase".
void registerStockOperations(PendingQueue& queue);

} // namespace tinctoria
