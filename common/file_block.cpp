#include "file_block.h"

#include <cstring>

bool readFileBlock(std::FILE* file, uint8_t* buffer, uint32_t capacity) {
  std::memset(buffer, 0, capacity);
  std::fread(buffer, 1, capacity, file);
  return std::ferror(file) == 0;
}
