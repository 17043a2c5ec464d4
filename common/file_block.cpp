/*
 * Reads a stream into a fixed buffer and zeroes the unread tail, even after a failed read.
 */
#include "file_block.h"

#include <cstring>

#include "input_file.h"

bool readFileBlock(std::FILE* file, uint8_t* buffer, uint32_t capacity) {
  bool failed = false;
  const size_t read = readUpTo(file, buffer, capacity, failed);
  std::memset(buffer + read, 0, capacity - read);
  return !failed;
}
