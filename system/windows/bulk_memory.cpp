// Bulk memory on Windows: every block comes from malloc. Large pages need a
// privilege (SeLockMemoryPrivilege) that an ordinary user does not hold, and
// Windows has no transparent huge pages to ask for, so a region of its own
// would cost the same 4 KiB pages as malloc's (see bulk_memory.h).
#include "bulk_memory.h"

#include <cstdlib>

void* bulkAllocate(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void bulkFree(void* block, size_t) { std::free(block); }

size_t bulkRegionInUse() { return 0; }

void* zeroedBlockAllocate(size_t bytes) { return std::calloc(1, bytes == 0 ? 1 : bytes); }

void zeroedBlockFree(void* block, size_t) { std::free(block); }
