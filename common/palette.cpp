/*
 * Reads a palette file whole, within kMaxPaletteFileBytes. It finds the RIFF chunk, then the
 * "data" chunk inside the RIFF body past its 4-byte form type, and checks the chunk's size bounds,
 * the version and the entry count. Only after every check passes does it copy the first 16
 * entries' red, green and blue into `palette`, which is why a false return leaves the palette
 * unchanged. Each refusal is noted with its path.
 */
#include "palette.h"

#include <vector>

#include "byte_order.h"
#include "decoded_image.h"
#include "input_file.h"
#include "riff_reader.h"
#include "run_reason.h"

bool loadPalette(const std::string& path, Palette& palette) {
  BulkBytes file;
  if (readInputFileNoted(path, kMaxPaletteFileBytes, file) != InputRead::Ok) return false;

  auto refuse = [&](const std::string& why) {
    noteReason(path, why);
    return false;
  };
  RiffChunk riff, data;
  if (!findRiffChunk(file.data(), file.size(), 0, kRiffToEndOfFile, "RIFF", riff))
    return refuse("not a RIFF palette file (no RIFF chunk)");
  // The form type ("PAL ") is skipped, not tested.
  if (riff.size < 4) return refuse("RIFF chunk too short");
  // The search starts after the form type and stops at the end of the RIFF body.
  if (!findRiffChunk(file.data(), file.size(), riff.dataOffset + 4, riff.dataOffset + riff.size,
                     "data", data))
    return refuse("no \"data\" chunk in the RIFF chunk");
  if (data.size > kMaxPaletteChunkBytes || data.size < kMinPaletteChunkBytes)
    return refuse("\"data\" chunk of " + std::to_string(data.size) + " bytes, not " +
                  std::to_string(kMinPaletteChunkBytes) + " to " +
                  std::to_string(kMaxPaletteChunkBytes));
  // The check compares the size against the bytes left after the chunk's offset instead of adding
  // to the offset. It runs before any chunk byte is read.
  if (data.size > file.size() - data.dataOffset) return refuse("\"data\" chunk cut short");
  const uint8_t* bytes = file.data() + data.dataOffset;

  unsigned version = readLe16(bytes);
  unsigned entries = readLe16(bytes + 2);
  if (version != 0x0300) return refuse("palette version " + std::to_string(version) + ", not 768 (0x0300)");
  if (entries < 16 || entries > 256)
    return refuse(std::to_string(entries) + " entries, not 16 to 256");

  // The chunk holds at least kMinPaletteChunkBytes (68), so all 16 entries lie inside it. An entry
  // of bytes 10 20 30 and flags becomes makeColor(10, 20, 30).
  for (int i = 0; i < kPaletteColors; ++i) {
    const uint8_t* entry = bytes + 4 + 4 * i;
    palette.colors[i] = makeColor(entry[0], entry[1], entry[2]);
  }
  return true;
}
