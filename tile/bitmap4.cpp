// Building a 4-bit bitmap file in memory, rows from the bottom.
#include "bitmap4.h"

#include "byte_order.h"

std::vector<uint8_t> buildBitmap4(const IndexGrid& grid, const ColorTable& colors) {
  // Each row is padded to a multiple of four bytes, rounding the pixel count up to eight: width 9
  // gives (16) / 8 * 4 = 8 bytes, though five would hold its pixels.
  const uint32_t rowBytes = (grid.width + 7) / 8 * 4;
  const uint32_t imageBytes = rowBytes * grid.height;
  // The vector starts zeroed, so header fields never written and every row's padding stay zero.
  std::vector<uint8_t> file(kBitmap4HeaderBytes + size_t{imageBytes}, 0);
  file[0] = 'B';
  file[1] = 'M';
  writeLe32(&file[2], static_cast<uint32_t>(file.size()));
  writeLe32(&file[10], kBitmap4HeaderBytes);
  writeLe32(&file[14], 40);
  writeLe32(&file[18], grid.width);
  writeLe32(&file[22], grid.height);
  writeLe16(&file[26], 1);
  writeLe16(&file[28], 4);
  writeLe32(&file[34], imageBytes);
  writeLe32(&file[46], 16);
  // The table is written blue, green, red, with the fourth byte left zero.
  for (size_t i = 0; i < colors.size(); ++i) {
    file[54 + 4 * i] = static_cast<uint8_t>(colors[i] >> 16);
    file[55 + 4 * i] = static_cast<uint8_t>(colors[i] >> 8);
    file[56 + 4 * i] = static_cast<uint8_t>(colors[i]);
  }
  for (uint32_t y = 0; y < grid.height; ++y) {
    // Top row y lands at stored row H - 1 - y: with height 3, y = 0 goes last.
    uint8_t* row = &file[kBitmap4HeaderBytes + size_t{grid.height - 1 - y} * rowBytes];
    packIndexPairs(&grid.indices[size_t{y} * grid.width], grid.width, row);
  }
  return file;
}
