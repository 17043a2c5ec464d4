// Walking PNG chunks and GIF blocks to their colour table.
#include "stored_color_table.h"

#include <cstring>

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint8_t kPngIndexedColorType = 3;
constexpr size_t kMaxTableEntries = 256;

// Big-endian, as PNG chunk lengths are stored.
uint32_t readBe32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

std::vector<uint32_t> rgbTriples(const uint8_t* at, size_t entries) {
  std::vector<uint32_t> colors;
  colors.reserve(entries);
  for (size_t i = 0; i < entries; ++i)
    colors.push_back(makeColor(at[3 * i], at[3 * i + 1], at[3 * i + 2]));
  return colors;
}

// Moves `position` past a run of GIF data sub-blocks (each a length byte and
// that many bytes) and the zero length that ends them; false past the end.
bool skipSubBlocks(const uint8_t* bytes, size_t size, size_t& position) {
  while (position < size) {
    const size_t length = bytes[position++];
    if (length == 0) return true;
    // Compared against the bytes left rather than adding to `position`, which cannot overflow;
    // `position` is at most `size` here.
    if (length > size - position) return false;
    position += length;
  }
  // Running out of bytes before the zero length counts as damage.
  return false;
}

}  // namespace

std::vector<uint32_t> pngColorTable(const uint8_t* bytes, size_t size) {
  if (size < 8 || std::memcmp(bytes, kPngSignature, 8) != 0) return {};
  size_t position = 8;
  bool indexed = false;
  bool first = true;
  // Each chunk needs 12 bytes around its data (length, type, CRC); `position` only moves by
  // checked lengths, so the subtraction cannot wrap.
  while (size - position >= 12) {
    const uint32_t length = readBe32(bytes + position);
    const uint8_t* type = bytes + position + 4;
    // The data and its CRC must fit in what is left; testing against the remainder avoids
    // overflowing `length + 12`.
    if (length > size - position - 12) return {};
    const uint8_t* data = bytes + position + 8;
    if (first) {
      // IHDR must come first with its 13 bytes; byte 9 of its data is the colour type.
      if (std::memcmp(type, "IHDR", 4) != 0 || length < 13) return {};
      indexed = data[9] == kPngIndexedColorType;
      if (!indexed) return {};
      first = false;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      // A table must be a positive multiple of 3 bytes with at most 256 entries; 48 bytes give 16
      // colours.
      if (length == 0 || length % 3 != 0 || length / 3 > kMaxTableEntries) return {};
      return rgbTriples(data, length / 3);
    } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
      return {};
    }
    position += size_t{length} + 12;
  }
  return {};
}

std::vector<uint32_t> gifColorTable(const uint8_t* bytes, size_t size) {
  constexpr size_t kScreenDescriptorEnd = 13;
  if (size < kScreenDescriptorEnd ||
      (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
    return {};
  // Byte 10 packs the global table flag in bit 7 and the table size in the low 3 bits: n gives 2
  // << n entries, so n = 3 gives 16.
  const uint8_t flags = bytes[10];
  size_t position = kScreenDescriptorEnd;
  if (flags & 0x80) {
    const size_t entries = size_t{2} << (flags & 7);
    if (3 * entries > size - position) return {};
    return rgbTriples(bytes + position, entries);
  }
  // No global table: the first image's local table, past any extensions.
  while (position < size) {
    const uint8_t introducer = bytes[position++];
    if (introducer == 0x21) {  // extension: a label, then sub-blocks
      if (position >= size) return {};
      // Skips the extension's label byte.
      ++position;
      if (!skipSubBlocks(bytes, size, position)) return {};
    } else if (introducer == 0x2C) {  // image descriptor: 9 bytes, flags last
      if (size - position < 9) return {};
      // The image descriptor's ninth byte holds the same flag and size bits as the screen's.
      const uint8_t imageFlags = bytes[position + 8];
      position += 9;
      if (!(imageFlags & 0x80)) return {};
      const size_t entries = size_t{2} << (imageFlags & 7);
      if (3 * entries > size - position) return {};
      return rgbTriples(bytes + position, entries);
    } else {
      // Any other byte, such as the trailer, means no table is found.
      return {};
    }
  }
  return {};
}

std::vector<uint32_t> storedColorTable(const uint8_t* bytes, size_t size,
                                       const DecodedImage& decoded) {
  // Checked before the signatures, so the BMP reader's table is used whenever the decoder produced
  // indices.
  if (!decoded.indices.empty()) return decoded.palette;  // a palettised BMP file
  if (size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return pngColorTable(bytes, size);
  // Only "GIF8" is checked here; gifColorTable checks the full version and the 13-byte header.
  if (size >= 6 && std::memcmp(bytes, "GIF8", 4) == 0) return gifColorTable(bytes, size);
  return {};
}
