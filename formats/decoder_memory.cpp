#include "decoder_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

size_t& sizeOf(void* block) {
  return *reinterpret_cast<size_t*>(static_cast<char*>(block) - kHeaderBytes);
}

}  // namespace

void* decoderAllocate(size_t size) {
  if (size > kDecoderMemoryBudget - gLiveBytes) return nullptr;
  char* raw = static_cast<char*>(std::calloc(1, kHeaderBytes + size));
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
  if (size > old && size - old > kDecoderMemoryBudget - gLiveBytes) return nullptr;
  char* raw = static_cast<char*>(
      std::realloc(static_cast<char*>(block) - kHeaderBytes, kHeaderBytes + size));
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
  gLiveBytes -= sizeOf(block);
  std::free(static_cast<char*>(block) - kHeaderBytes);
}
