#pragma once

namespace tinctoria {

// Hands the memory freed inside the allocator's heaps back to the system. The refresh builds and frees a few hundred
// megabytes on worker threads; the allocator keeps what it freed for later and returns only what lies at the end of
// a heap, so without this a store left open grows with every refresh. Takes a few milliseconds and locks each heap
// while it walks it: call it on a worker, after large frees. Does nothing where the allocator has no such call.
void releaseFreedMemory();

} // namespace tinctoria
