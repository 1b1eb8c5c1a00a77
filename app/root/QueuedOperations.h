#pragma once

namespace tinctoria {

class PendingQueue;

// Registers the queued operations of every subsystem on the store's queue, so the immediate send and the replay
// after a restart know every type. A subsystem with new queued operations adds its registration here.
void registerQueuedOperations(PendingQueue& queue);

} // namespace tinctoria
