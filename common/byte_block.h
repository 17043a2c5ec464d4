// ByteBlock: an owned, resizable byte array; a large one comes from the bulk
// memory of bulk_memory.h. `data` is null exactly when `length` is 0. A failed
// resize leaves the block as it was.
#pragma once

#include <cstdint>

struct ByteBlock {
  uint8_t* data = nullptr;
  uint32_t length = 0;

  ByteBlock() = default;
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;
  ByteBlock(ByteBlock&& other) noexcept;
  ByteBlock& operator=(ByteBlock&& other) noexcept;
  ~ByteBlock();

  // Reallocates to `newLength` bytes keeping the first min(old, new) bytes, then
  // copies `newLength` bytes from `source` when given. Bytes that neither the
  // old contents nor `source` supply are not cleared.
  bool resize(uint32_t newLength, const uint8_t* source = nullptr);
};
