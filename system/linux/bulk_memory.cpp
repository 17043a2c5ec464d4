// One region of address space, aligned to 2 MiB and marked for huge pages,
// handed out from its start; see bulk_memory.h for why and when.
#include "bulk_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// AddressSanitizer knows the bounds of malloc's blocks, not of the region's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseRegion = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUseRegion = false;
#else
constexpr bool kUseRegion = true;
#endif
#else
constexpr bool kUseRegion = true;
#endif

constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kBlockAlignment = 64;

struct Region {
  uint8_t* start = nullptr;
  size_t used = 0;
  size_t newest = 0;  // where the newest block starts
  size_t live = 0;    // blocks handed out and not yet freed
  bool tried = false;
};

Region gRegion;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Maps the region on first use: more than asked for, so that an aligned
// stretch of kBulkRegionBytes can be kept and the rest given back.
bool haveRegion() {
  if (gRegion.tried) return gRegion.start != nullptr;
  gRegion.tried = true;
  const size_t mapped = kBulkRegionBytes + kHugePageBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return false;
  const uintptr_t base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = roundUp(base, kHugePageBytes);
  if (aligned > base) munmap(raw, aligned - base);
  const uintptr_t end = base + mapped;
  if (end > aligned + kBulkRegionBytes)
    munmap(reinterpret_cast<void*>(aligned + kBulkRegionBytes), end - aligned - kBulkRegionBytes);
  gRegion.start = reinterpret_cast<uint8_t*>(aligned);
  // Only a wish: without it the pages are ordinary ones.
  madvise(gRegion.start, kBulkRegionBytes, MADV_HUGEPAGE);
  return true;
}

bool inRegion(const void* block) {
  const uint8_t* p = static_cast<const uint8_t*>(block);
  return gRegion.start != nullptr && p >= gRegion.start && p < gRegion.start + kBulkRegionBytes;
}

}  // namespace

void* bulkAllocate(size_t bytes) {
  const size_t least = gRegion.used > 0 ? kBulkShareBytes : kBulkMinBytes;
  if (kUseRegion && bytes >= least && bytes <= kBulkRegionBytes && haveRegion()) {
    const size_t size = roundUp(bytes, kBlockAlignment);
    if (size <= kBulkRegionBytes - gRegion.used) {
      gRegion.newest = gRegion.used;
      gRegion.used += size;
      ++gRegion.live;
      return gRegion.start + gRegion.newest;
    }
  }
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void bulkFree(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!inRegion(block)) {
    std::free(block);
    return;
  }
  // The newest block's room, or the whole region once no block is left, can
  // be handed out again. The bytes are not cleared: a new block is written
  // before it is read, as one from malloc.
  const size_t offset = static_cast<size_t>(static_cast<uint8_t*>(block) - gRegion.start);
  if (--gRegion.live == 0) {
    gRegion.used = 0;
  } else if (offset == gRegion.newest && offset + roundUp(bytes, kBlockAlignment) == gRegion.used) {
    gRegion.used = offset;
  }
}

size_t bulkRegionInUse() { return gRegion.used; }

void* zeroedBlockAllocate(size_t bytes) {
  if (!kUseRegion) return std::calloc(1, bytes == 0 ? 1 : bytes);
  void* block = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  madvise(block, bytes, MADV_HUGEPAGE);  // a wish, as for the region
  return block;
}

void zeroedBlockFree(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!kUseRegion) {
    std::free(block);
    return;
  }
  munmap(block, bytes == 0 ? 1 : bytes);
}
