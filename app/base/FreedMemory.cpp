#include "base/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tinctoria {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // Also the free pages in the middle of each heap, not only its end.
    malloc_trim(0);
#endif
}

void useFewAllocatorHeaps()
{
#if defined(__GLIBC__)
    // Heaps already made stay; no further one is made past the second.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace tinctoria
