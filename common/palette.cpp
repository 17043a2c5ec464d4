#include "palette.h"

#include "decoded_image.h"
#include "file_block.h"
#include "riff_reader.h"

bool loadPalette(const std::string& path, Palette& palette) {
  FileCloser file(std::fopen(path.c_str(), "rb"));
  if (file.get() == nullptr) return false;

  RiffChunk riff, data;
  if (!findRiffChunk(file.get(), 0, kRiffToEndOfFile, "RIFF", riff)) return false;
  // The form type ("PAL ") is skipped, not tested.
  if (riff.size < 4) return false;
  if (!findRiffChunk(file.get(), riff.dataOffset + 4, riff.dataOffset + riff.size, "data", data))
    return false;
  if (data.size > kMaxPaletteChunkBytes || data.size < kMinPaletteChunkBytes) return false;

  uint8_t bytes[kMaxPaletteChunkBytes];
  if (fseeko(file.get(), static_cast<off_t>(data.dataOffset), SEEK_SET) != 0) return false;
  if (std::fread(bytes, 1, data.size, file.get()) != data.size) return false;

  unsigned version = bytes[0] | (bytes[1] << 8);
  unsigned entries = bytes[2] | (bytes[3] << 8);
  if (version != 0x0300 || entries < 16 || entries > 256) return false;

  for (int i = 0; i < kPaletteColors; ++i) {
    const uint8_t* entry = bytes + 4 + 4 * i;
    palette.colors[i] = makeColor(entry[0], entry[1], entry[2]);
  }
  return true;
}
