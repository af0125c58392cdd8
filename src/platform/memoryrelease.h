#pragma once

// Gives memory the allocator keeps after large frees back to the system.
namespace MemoryRelease {

// Returns the free pages of every allocator arena. Takes a while on a big
// heap: call it off the interface thread.
void returnFreedPages();

} // namespace MemoryRelease
