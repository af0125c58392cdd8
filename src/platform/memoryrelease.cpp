#include "platform/memoryrelease.h"

#include <cstdlib> // defines __GLIBC__ on glibc
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int LargeBlockBytes = 1024 * 1024;

} // namespace

void MemoryRelease::mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { ::mallopt(M_MMAP_THRESHOLD, LargeBlockBytes); });
#endif
}

void MemoryRelease::returnFreedPages()
{
#if defined(__GLIBC__)
    // A freed list sits in the arena of the thread that built it; glibc keeps
    // such pages mapped until asked.
    ::malloc_trim(0);
#endif
}
