/*
 * Finds a chunk by its four-byte id, hopping from header to header from `begin` and reading each
 * 8-byte header's little-endian size; a failed seek, a short read or reaching `end` gives false.
 */
#include "riff_reader.h"

#include <cstring>

bool findRiffChunk(std::FILE* file, uint64_t begin, uint64_t end, std::string_view id,
                   RiffChunk& chunk) {
  if (id.size() != 4) return false;
  uint64_t offset = begin;
  while (end == kRiffToEndOfFile || (offset < end && end - offset >= 8)) {
    if (offset > static_cast<uint64_t>(INT64_MAX) ||
        fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
      return false;
    uint8_t header[8];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    uint32_t size = header[4] | (header[5] << 8) | (header[6] << 16) |
                    (static_cast<uint32_t>(header[7]) << 24);
    if (std::memcmp(header, id.data(), 4) == 0) {
      chunk.dataOffset = offset + 8;
      chunk.size = size;
      return true;
    }
    // Odd sizes are padded by one byte: a chunk of size 5 at offset 12 puts the next header at 12
    // + 8 + 5 + 1 = 26.
    offset += 8 + static_cast<uint64_t>(size) + (size & 1);
  }
  return false;
}
