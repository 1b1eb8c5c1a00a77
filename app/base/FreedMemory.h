#pragma once

namespace tinctoria {

// Hands the memory freed inside the allocator's heaps back to the system. The refresh builds and frees a few hundred
// megabytes on worker threads; the allocator keeps what it freed for later and returns only what lies at the end of
// a heap, so without this a store left open grows with every refresh. Takes a few milliseconds and locks each heap
// while it walks it: call it on a worker, after large frees. Does nothing where the allocator has no such call.
void releaseFreedMemory();

// Keeps the allocator to two heaps for the whole process. The refresh decodes, frees and saves on pool threads, and
// each thread that allocates may otherwise get a heap of its own: what one refresh frees in one heap is not what the
// next refresh allocates from, and a store left open all day grows by megabytes with every refresh although little
// of it is in use. With two heaps the memory stays flat and the refresh is no slower. Call it once at start, before
// the worker threads begin. Does nothing where the allocator has no such setting.
void useFewAllocatorHeaps();

} // namespace tinctoria
