#include "byte_block.h"

#include <cstdlib>
#include <cstring>
#include <utility>

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  if (this != &other) {
    std::free(data);
    data = std::exchange(other.data, nullptr);
    length = std::exchange(other.length, 0);
  }
  return *this;
}

ByteBlock::~ByteBlock() { std::free(data); }

bool ByteBlock::resize(uint32_t newLength, const uint8_t* source) {
  if (newLength == 0) {
    std::free(data);
    data = nullptr;
    length = 0;
    return true;
  }
  void* grown = std::realloc(data, newLength);
  if (grown == nullptr) return false;
  data = static_cast<uint8_t*>(grown);
  length = newLength;
  if (source != nullptr) std::memcpy(data, source, newLength);
  return true;
}
