/*
 * Passes one borrowed queue to the registration function of five subsystems in turn, and keeps no
 * state of its own between calls.
 */
#include "root/QueuedOperations.h"

#include "account/CompanyPreferenceOperations.h"
#include "orders/OrderOperations.h"
#include "stock/StockOperations.h"
#include "store/RecordOperations.h"
#include "tracking/TrackingOperations.h"

namespace tinctoria {

void registerQueuedOperations(PendingQueue& queue)
{
    registerRecordOperations(queue);
    registerOrderOperations(queue);
    registerTrackingOperations(queue);
    registerStockOperations(queue);
    registerCompanyPreferenceOperations(queue);
}

} // namespace tinctoria
