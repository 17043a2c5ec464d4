#include "palette.h"

#include <vector>

#include "byte_order.h"
#include "decoded_image.h"
#include "input_file.h"
#include "riff_reader.h"

bool loadPalette(const std::string& path, Palette& palette) {
  BulkBytes file;
  if (readInputFile(path, kMaxPaletteFileBytes, file) != InputRead::Ok) return false;

  RiffChunk riff, data;
  if (!findRiffChunk(file.data(), file.size(), 0, kRiffToEndOfFile, "RIFF", riff)) return false;
  // The form type ("PAL ") is skipped, not tested.
  if (riff.size < 4) return false;
  if (!findRiffChunk(file.data(), file.size(), riff.dataOffset + 4, riff.dataOffset + riff.size,
                     "data", data))
    return false;
  if (data.size > kMaxPaletteChunkBytes || data.size < kMinPaletteChunkBytes) return false;
  if (data.size > file.size() - data.dataOffset) return false;  // cut short
  const uint8_t* bytes = file.data() + data.dataOffset;

  unsigned version = readLe16(bytes);
  unsigned entries = readLe16(bytes + 2);
  if (version != 0x0300 || entries < 16 || entries > 256) return false;

  for (int i = 0; i < kPaletteColors; ++i) {
    const uint8_t* entry = bytes + 4 + 4 * i;
    palette.colors[i] = makeColor(entry[0], entry[1], entry[2]);
  }
  return true;
}
