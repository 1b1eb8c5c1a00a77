#pragma once

namespace tinctoria {

class PendingQueue;

// Registers the queued operations of order tracking and work organisation: "patch_order", "record_coating",
// "complete_order_painting", "order_workspace", "order_assignment", "append_order_coating_measurement" and
// "order_release_policy".
void registerTrackingOperations(PendingQueue& queue);

} // namespace tinctoria
