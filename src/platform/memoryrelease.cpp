#include "platform/memoryrelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MemoryRelease::returnFreedPages()
{
#if defined(__GLIBC__)
    // A freed list sits in the arena of the thread that built it; glibc keeps
    // such pages mapped until asked.
    ::malloc_trim(0);
#endif
}
