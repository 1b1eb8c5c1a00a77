#pragma once

namespace tinctoria {

class PendingQueue;

// Registers the queued operations of order intake: "create_order", "upload_photo", "reserve_order_powder",
// "reserve_order_primer_powder" and "order_template".
void registerOrderOperations(PendingQueue& queue);

} // namespace tinctoria
