#include "platform/largeblocks.h"

#include <malloc.h>

void ServeLargeBlocksByMapping()
{
    constexpr int MappingThreshold = 4 << 20;
    // Free space at the top of the heap goes back once it is twice the
    // threshold, the ratio glibc's own adjustment keeps.
    constexpr int TrimThreshold = 2 * MappingThreshold;
    mallopt(M_MMAP_THRESHOLD, MappingThreshold);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
}

void ReturnFreeMemory()
{
    malloc_trim(0);
}
