/*
 * Finds a RIFF chunk by reading each 8-byte header from `begin`, stepping past its data and
 * odd-length fill byte, until the identifier matches or the range ends.
 */
#include "riff_reader.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"

bool findRiffChunk(const uint8_t* bytes, size_t size, uint64_t begin, uint64_t end,
                   std::string_view id, RiffChunk& chunk) {
  if (id.size() != 4) return false;
  end = std::min<uint64_t>(end, size);
  for (uint64_t offset = begin; offset < end && end - offset >= 8;) {
    const uint8_t* header = bytes + offset;
    uint32_t length = readLe32(header + 4);
    if (std::memcmp(header, id.data(), 4) == 0) {
      chunk.dataOffset = offset + 8;
      chunk.size = length;
      return true;
    }
    // A 5-byte chunk at offset 12 moves the walk to 12 + 8 + 5 + 1 = 26, past its fill byte.
    offset += 8 + static_cast<uint64_t>(length) + (length & 1);
  }
  return false;
}
