#pragma once

// Gives memory the allocator keeps after large frees back to the system.
namespace MemoryRelease {

// Lets every large block have its own mapping, returned to the system the
// moment it is freed. Without it the allocator raises its threshold after
// the first large free and keeps later lists, freed, in its arenas. Once per
// process; later calls do nothing.
void mapLargeBlocksApart();

// Returns the free pages of every allocator arena. Takes a while on a big
// heap: call it off the interface thread.
void returnFreedPages();

} // namespace MemoryRelease
