// Building a palette PNG in memory: the rows packed and filtered (filter 0),
// compressed at zlib's default level in one IDAT chunk. (The best level takes
// four times as long on a 320 x 639 picture to save a few hundred bytes.)
#include "palette_png.h"

#include <zlib.h>

#include <string_view>

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  putU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  putU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool buildPalettePng(const IndexGrid& grid, const ColorTable& colors, std::vector<uint8_t>& file) {
  const size_t rowBytes = (size_t{grid.width} + 1) / 2;
  std::vector<uint8_t> rows((rowBytes + 1) * grid.height, 0);
  for (uint32_t y = 0; y < grid.height; ++y) {
    uint8_t* row = &rows[y * (rowBytes + 1) + 1];  // after the filter byte 0
    packIndexPairs(&grid.indices[size_t{y} * grid.width], grid.width, row);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  putU32(header, grid.width);
  putU32(header, grid.height);
  header.insert(header.end(), {4, 3, 0, 0, 0});
  std::vector<uint8_t> palette;
  for (uint32_t color : colors)
    palette.insert(palette.end(), {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                                   static_cast<uint8_t>(color >> 16)});

  file.assign({137, 80, 78, 71, 13, 10, 26, 10});
  putChunk(file, "IHDR", header);
  putChunk(file, "PLTE", palette);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});
  return true;
}
