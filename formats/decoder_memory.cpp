#include "decoder_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "bulk_memory.h"

namespace {

// Memory the system refused (not the budget): the run's new-handler, when it
// has one, ends the run as out of memory (out_of_memory.h); otherwise the
// decoder sees the failure.
void systemRefused() {
  if (std::new_handler handler = std::get_new_handler()) handler();
}

// Each block starts with its size, kept in a header that preserves the
// alignment malloc gives.
constexpr size_t kHeaderBytes = alignof(std::max_align_t);

size_t gLiveBytes = 0;
size_t gBudget = kDecoderMemoryBudget;
bool gRefused = false;

// False, and the refusal noted, when `more` bytes would pass the budget.
bool fits(size_t more) {
  if (gLiveBytes <= gBudget && more <= gBudget - gLiveBytes) return true;
  gRefused = true;
  return false;
}

// Blocks of at least this many bytes (a large picture's rows, its output)
// get mappings of their own with huge pages (bulk_memory.h): the pages of a
// 16-megapixel picture would otherwise cost more to fault in than to decode.
constexpr size_t kOwnMappingBytes = size_t{4} << 20;

size_t& sizeOf(void* block) {
  return *reinterpret_cast<size_t*>(static_cast<char*>(block) - kHeaderBytes);
}

// A zero-filled block of `total` bytes, header included.
char* rawAllocate(size_t total) {
  void* raw = total >= kOwnMappingBytes ? zeroedBlockAllocate(total) : std::calloc(1, total);
  return static_cast<char*>(raw);
}

void rawRelease(char* raw, size_t total) {
  if (total >= kOwnMappingBytes)
    zeroedBlockFree(raw, total);
  else
    std::free(raw);
}

// The block's contents moved into a block of `total` bytes.
char* rawReallocate(char* raw, size_t oldTotal, size_t total) {
  if (oldTotal < kOwnMappingBytes && total < kOwnMappingBytes)
    return static_cast<char*>(std::realloc(raw, total));
  char* moved = rawAllocate(total);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, raw, oldTotal < total ? oldTotal : total);
  rawRelease(raw, oldTotal);
  return moved;
}

}  // namespace

void setDecoderMemoryBudget(size_t bytes) {
  gBudget = bytes;
  gRefused = false;
}

bool decoderBudgetRefused() { return gRefused; }

void* decoderAllocate(size_t size) {
  if (!fits(size)) return nullptr;
  char* raw = rawAllocate(kHeaderBytes + size);
  if (raw == nullptr) {
    systemRefused();
    return nullptr;
  }
  std::memcpy(raw, &size, sizeof size);
  gLiveBytes += size;
  return raw + kHeaderBytes;
}

void* decoderReallocate(void* block, size_t size) {
  if (block == nullptr) return decoderAllocate(size);
  const size_t old = sizeOf(block);
  if (size > old && !fits(size - old)) return nullptr;
  char* raw = rawReallocate(static_cast<char*>(block) - kHeaderBytes, kHeaderBytes + old,
                            kHeaderBytes + size);
  if (raw == nullptr) {
    systemRefused();
    return nullptr;
  }
  std::memcpy(raw, &size, sizeof size);
  gLiveBytes = gLiveBytes - old + size;
  return raw + kHeaderBytes;
}

void decoderRelease(void* block) {
  if (block == nullptr) return;
  const size_t size = sizeOf(block);
  gLiveBytes -= size;
  rawRelease(static_cast<char*>(block) - kHeaderBytes, kHeaderBytes + size);
}
