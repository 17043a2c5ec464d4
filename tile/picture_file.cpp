// The planar encoder of picture files: the stored width, then every row cut
// into groups of 16 pixels and each group encoded into its four bit planes.
// Columns that the column offset moves past the image's right edge, and the
// columns of the last group beyond it, are colour index 0; no pixel of the
// next row ever spills into them.
#include "picture_file.h"

#include <cstring>

#include "group_encoding.h"

uint32_t storedWidth(int32_t imageWidth) {
  uint32_t rounded = (static_cast<uint32_t>(imageWidth) + 15) / 16 * 16;
  return rounded > kMaxStoredWidth ? kMaxStoredWidth : rounded;
}

bool encodePicture(const IndexImage& image, uint32_t offset, ByteBuffer& buffer) {
  uint32_t stored = storedWidth(image.width);
  if (!buffer.writeU32(stored)) return false;

  uint64_t width = static_cast<uint64_t>(image.width);
  uint8_t indices[kGroupPixels];
  uint8_t group[kGroupBytes];
  for (int32_t y = 0; y < image.height; ++y) {
    for (uint32_t first = 0; first < stored; first += kGroupPixels) {
      const uint64_t column = uint64_t{first} + offset;
      if (column + kGroupPixels <= width && image.pixels.data != nullptr) {
        std::memcpy(indices, image.pixels.data + static_cast<uint64_t>(y) * width + column,
                    kGroupPixels);
      } else {
        for (int i = 0; i < kGroupPixels; ++i)
          indices[i] =
              column + static_cast<uint64_t>(i) < width
                  ? image.indexAt(static_cast<int32_t>(column + static_cast<uint64_t>(i)), y)
                  : 0;
      }
      encodeGroup(indices, group);
      if (buffer.position <= buffer.size && buffer.size - buffer.position >= kGroupBytes) {
        std::memcpy(buffer.data + buffer.position, group, kGroupBytes);
        buffer.position += kGroupBytes;
        continue;
      }
      for (uint8_t byte : group) {
        if (!buffer.writeByte(byte)) return false;
      }
    }
  }
  return true;
}
