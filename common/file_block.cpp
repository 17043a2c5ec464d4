#include "file_block.h"

#include <cstring>

#include "input_file.h"

bool readFileBlock(std::FILE* file, uint8_t* buffer, uint32_t capacity) {
  std::memset(buffer, 0, capacity);
  bool failed = false;
  readUpTo(file, buffer, capacity, failed);
  return !failed;
}
