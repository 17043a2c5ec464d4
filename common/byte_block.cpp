/*
 * Owns a byte array from the bulk allocator. Moving hands over the pointer and empties the source,
 * and a resize builds the new array before releasing the old one.
 */
#include "byte_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bulk_memory.h"

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  if (this != &other) {
    // The target's own array is released first, so assignment leaks nothing.
    bulkFree(data, length);
    data = std::exchange(other.data, nullptr);
    length = std::exchange(other.length, 0);
  }
  return *this;
}

ByteBlock::~ByteBlock() { bulkFree(data, length); }

bool ByteBlock::resize(uint32_t newLength, const uint8_t* source) {
  if (newLength == 0) {
    bulkFree(data, length);
    data = nullptr;
    length = 0;
    return true;
  }
  if (newLength != length) {
    auto* grown = static_cast<uint8_t*>(bulkAllocate(newLength));
    // Failing here, before anything is freed, keeps the old contents and length.
    if (grown == nullptr) return false;
    if (data != nullptr) std::memcpy(grown, data, std::min(length, newLength));
    bulkFree(data, length);
    data = grown;
    length = newLength;
  }
  if (source != nullptr) std::memcpy(data, source, newLength);
  return true;
}
