/*
 * Builds RIFF palette files and BMP files as byte vectors for tests. makeBmp calls encodePixels
 * first, because the data offset, the file size and the image size fields depend on its result. It
 * then writes the file header, the info header variant chosen by headerSize, any masks, the colour
 * table and the pixels. encodePixels returns supplied raw bytes unchanged, runs RleWriter for
 * compression 1 and 2, and otherwise packs each row with putPixelRow, which quantises 16- and
 * 32-bit colours through pixelMasks and packPixel. Rows are stored bottom first unless topDown is
 * set.
 */
#include "fixtures.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

Bytes makeRiffPalette(const std::vector<Rgb>& entries, int count, uint16_t version) {
  // A negative count means the entries' size; any other count is written as it is, so it may
  // disagree with the entries that follow.
  if (count < 0) count = static_cast<int>(entries.size());
  Bytes data;
  putU16(data, version);
  putU16(data, static_cast<uint32_t>(count));
  // Each entry takes four bytes: red, green, blue, then the flags byte from bits 24-31.
  for (Rgb c : entries) {
    data.push_back(static_cast<uint8_t>(c));
    data.push_back(static_cast<uint8_t>(c >> 8));
    data.push_back(static_cast<uint8_t>(c >> 16));
    data.push_back(static_cast<uint8_t>(c >> 24));
  }
  Bytes file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts the form type, the data chunk's 8-byte header, the data and its pad byte;
  // 16 entries make 4 + 64 = 68 data bytes, so this is 80 and the file is 88 bytes.
  putU32(file, static_cast<uint32_t>(4 + 8 + data.size() + (data.size() & 1)));
  file.insert(file.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
  putU32(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  if (data.size() & 1) file.push_back(0);
  return file;
}

std::vector<Rgb> testPaletteColors() {
  std::vector<Rgb> colors;
  for (uint32_t i = 0; i < 16; ++i) colors.push_back(rgb(i * 16, 255 - i * 16, i * 8));
  return colors;
}

namespace {

// The masks that 16- and 32-bit pixels are stored with.
std::array<uint32_t, 3> pixelMasks(const BmpSpec& spec) {
  if (spec.compression == 3 || spec.compression == 6)
    return {spec.masks[0], spec.masks[1], spec.masks[2]};
  if (spec.bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// A colour as a 16- or 32-bit pixel: each 8-bit channel scaled to its mask.
uint32_t packPixel(Rgb color, const std::array<uint32_t, 3>& masks) {
  uint32_t pixel = 0;
  for (int i = 0; i < 3; ++i) {
    uint32_t mask = masks[i];
    // A zero mask leaves its channel out, which also keeps countr_zero from returning 32 as a
    // shift.
    if (mask == 0) continue;
    int shift = std::countr_zero(mask);
    uint64_t maxValue = mask >> shift;
    uint64_t channel = (color >> (8 * i)) & 0xFF;
    // (c * max * 2 + 255) / 510 rounds c * max / 255 to nearest, with halves going up, in 64 bits
    // so that wide masks cannot overflow; red 200 under 0x7C00 (shift 10, max 31) gives 12655 /
    // 510 = 24.
    pixel |= static_cast<uint32_t>((channel * maxValue * 2 + 255) / 510) << shift;
  }
  return pixel;
}

uint32_t pixelAt(const BmpSpec& spec, int32_t x, int32_t row) {
  // Rows count from the top; at() throws out_of_range when the index falls past the end of pixels.
  return spec.pixels.at(static_cast<size_t>(row) * spec.width + x);
}

void putPixelRow(Bytes& out, const BmpSpec& spec, int32_t row) {
  size_t start = out.size();
  uint32_t acc = 0;
  int bits = 0;
  for (int32_t x = 0; x < spec.width; ++x) {
    uint32_t p = pixelAt(spec, x, row);
    switch (spec.bitsPerPixel) {
      case 1:
      case 4:
      case 8:
        // The first pixel goes into the high bits; 1, 4 and 8 all divide 8, so a byte is complete
        // exactly when bits reaches 8.
        acc = (acc << spec.bitsPerPixel) | p;
        bits += spec.bitsPerPixel;
        if (bits == 8) {
          out.push_back(static_cast<uint8_t>(acc));
          acc = 0;
          bits = 0;
        }
        break;
      case 16: putU16(out, packPixel(p, pixelMasks(spec))); break;
      case 24:
        // Rgb keeps red in the low byte, so shifts of 16, 8 and 0 write blue, green, red, the BMP
        // byte order.
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
        break;
      case 32: putU32(out, packPixel(p, pixelMasks(spec))); break;
      default: throw std::invalid_argument("makeBmp: unsupported depth for this writer");
    }
  }
  // A partly filled last byte is shifted up to start at bit 7, so three 4-bit pixels give p0<<4|p1
  // and then p2<<4; the row is then padded to a multiple of 4 bytes counted from its own start.
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  while ((out.size() - start) % 4 != 0) out.push_back(0);
}

// An RLE8 (or, with `nibbles`, RLE4) stream. The cursor is the column and the
// stored row (0 = first row in the file) where the reader will put the next
// pixel.
class RleWriter {
 public:
  // The writer keeps references, so spec and out must outlive it.
  RleWriter(const BmpSpec& spec, Bytes& out)
      : spec_(spec), out_(out), nibbles_(spec.compression == 2) {}

  void write() {
    for (int32_t stored = 0; stored < spec_.height; ++stored) {
      // stored counts rows in file order; a bottom-up file stores the last picture row first.
      int32_t row = spec_.topDown ? stored : spec_.height - 1 - stored;
      if (!spec_.rleSkipZeros) {
        putSegment(row, 0, spec_.width);
        endRow();
        continue;
      }
      for (int32_t x = 0; x < spec_.width;) {
        if (pixelAt(spec_, x, row) == 0) {
          ++x;
          continue;
        }
        int32_t end = x;
        while (end < spec_.width && pixelAt(spec_, end, row) != 0) ++end;
        // Only nonzero stretches are written and no row end follows them, so trailing zeros are
        // left to the next move or to the end marker.
        moveTo(x, stored);
        putSegment(row, x, end);
        x = end;
      }
    }
    // 0, 1 is the end-of-bitmap escape.
    out_.insert(out_.end(), {0, 1});
  }

 private:
  uint8_t pixel(int32_t row, int32_t x) const {
    uint32_t p = pixelAt(spec_, x, row);
    // RLE4 holds indices 0-15 and RLE8 holds 0-255; a larger index throws invalid_argument.
    if (p > (nibbles_ ? 15u : 255u))
      throw std::invalid_argument("makeBmp: index too large for RLE");
    return static_cast<uint8_t>(p);
  }

  void endRow() {
    // 0, 0 ends a row, and the reader moves to column 0 of the next stored row.
    out_.insert(out_.end(), {0, 0});
    x_ = 0;
    ++y_;
  }

  // Row ends while the target lies left of the cursor, then deltas.
  void moveTo(int32_t x, int32_t y) {
    while (y_ < y && x < x_) endRow();
    // Deltas move only right and down, by at most 255 each; going from (10, 0) to (3, 2), the
    // first loop ends row 0 to reach (0, 1), then one delta of (3, 1) lands on (3, 2).
    while (x_ < x || y_ < y) {
      int32_t dx = std::min(255, x - x_);
      int32_t dy = std::min(255, y - y_);
      out_.insert(out_.end(), {0, 2, static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)});
      x_ += dx;
      y_ += dy;
    }
  }

  // How many pixels from x (at most 255, not past `end`) one run can give:
  // one repeated index, or for RLE4 two indices in turn.
  int32_t runLength(int32_t row, int32_t x, int32_t end) const {
    int32_t length = 1;
    while (x + length < end && length < 255) {
      // For RLE4, pixel x + length is compared with x or x + 1 by parity, so any two pixels form a
      // run, and 1, 2, 1, 2, 3 gives a length of 4.
      int32_t pattern = nibbles_ ? x + length % 2 : x;
      if (pixel(row, x + length) != pixel(row, pattern)) break;
      ++length;
    }
    return length;
  }

  // Runs of at least 4 pixels are stored as runs, the pixels between them as
  // literal stretches of 3 to 255 pixels (a shorter rest as single runs).
  void putSegment(int32_t row, int32_t x, int32_t end) {
    while (x < end) {
      int32_t run = runLength(row, x, end);
      // Absolute mode needs at least 3 pixels, because counts 0-2 after a zero byte are escapes,
      // so a rest of 1 or 2 pixels is written as runs.
      if (run >= 4 || end - x < 3) {
        uint8_t value = pixel(row, x);
        // The first index goes in the high nibble and the second in the low one, which is 0 for a
        // run of one.
        if (nibbles_) value = static_cast<uint8_t>(value << 4 | (run > 1 ? pixel(row, x + 1) : 0));
        out_.insert(out_.end(), {static_cast<uint8_t>(run), value});
        x += run;
        x_ += run;
        continue;
      }
      int32_t length = 3;
      while (x + length < end && length < 255 && runLength(row, x + length, end) < 4) ++length;
      out_.insert(out_.end(), {0, static_cast<uint8_t>(length)});
      Bytes literal;
      for (int32_t i = 0; i < length; ++i) {
        if (!nibbles_)
          literal.push_back(pixel(row, x + i));
        else if (i % 2 == 0)
          literal.push_back(static_cast<uint8_t>(pixel(row, x + i) << 4));
        else
          literal.back() |= pixel(row, x + i);
      }
      // Literal bytes are padded to an even count so the stream stays 16-bit aligned.
      if (literal.size() % 2 != 0) literal.push_back(0);
      out_.insert(out_.end(), literal.begin(), literal.end());
      x += length;
      x_ += length;
    }
  }

  const BmpSpec& spec_;
  Bytes& out_;
  bool nibbles_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

Bytes encodePixels(const BmpSpec& spec) {
  Bytes pixels;
  // Supplied pixelData is returned as it is, whatever the compression or size.
  if (spec.pixelData) return *spec.pixelData;
  if (spec.compression == 1 || spec.compression == 2) {
    RleWriter(spec, pixels).write();
    return pixels;
  }
  // Compressions 0, 3 and 6 all use plain rows; 3 and 6 differ only in their masks.
  for (int32_t i = 0; i < spec.height; ++i) {
    int32_t row = spec.topDown ? i : spec.height - 1 - i;
    putPixelRow(pixels, spec, row);
  }
  return pixels;
}

}  // namespace

Bytes makeBmp(const BmpSpec& spec) {
  // A 12-byte core header uses 3-byte colour entries and 16-bit size fields.
  bool core = spec.headerSize == 12;
  size_t entryBytes = core ? 3 : 4;
  Bytes pixels = encodePixels(spec);
  size_t maskBytes = 0;
  // Masks follow the header only when the header is 40 bytes: three for compression 3, and four
  // including alpha for compression 6.
  if (spec.headerSize == 40 && spec.compression == 3) maskBytes = 12;
  if (spec.headerSize == 40 && spec.compression == 6) maskBytes = 16;
  // A 40-byte header with 16 colours gives 14 + 40 + 64 = 118.
  uint32_t offset =
      static_cast<uint32_t>(14 + spec.headerSize + maskBytes + entryBytes * spec.palette.size());
  Bytes file = {'B', 'M'};
  putU32(file, static_cast<uint32_t>(offset + pixels.size()));
  putU32(file, 0);
  putU32(file, offset);
  putU32(file, spec.headerSize);
  int32_t height = spec.topDown ? -spec.height : spec.height;
  if (core) {
    putU16(file, static_cast<uint32_t>(spec.width));
    // The core header gets the unsigned height, so topDown shows no sign here.
    putU16(file, static_cast<uint32_t>(spec.height));
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(spec.bitsPerPixel));
  } else if (spec.headerSize == 16) {
    putU32(file, static_cast<uint32_t>(spec.width));
    putU32(file, static_cast<uint32_t>(height));
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(spec.bitsPerPixel));
  } else {
    putU32(file, static_cast<uint32_t>(spec.width));
    putU32(file, static_cast<uint32_t>(height));
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(spec.bitsPerPixel));
    putU32(file, spec.compression);
    // The image size field is the size of the encoded pixel bytes, whether raw, RLE or plain rows.
    putU32(file, static_cast<uint32_t>(pixels.size()));
    putU32(file, 2835);
    putU32(file, 2835);
    putU32(file, spec.colorsUsed.value_or(static_cast<uint32_t>(spec.palette.size())));
    putU32(file, 0);
    // Masks inside the header: red, green, blue from 52 bytes on, alpha from 56.
    size_t inHeader = 0;
    // A 52-byte header holds three masks, and 56 bytes or more hold four, capped for 108 and 124;
    // at 64 bytes nothing is written, and the bytes after the 40 stay zero.
    if (spec.headerSize >= 52 && spec.headerSize != 64)
      inHeader = std::min<size_t>(4, (spec.headerSize - 40) / 4);
    for (size_t i = 0; i < inHeader; ++i) putU32(file, spec.masks[i]);
    for (size_t i = 0; i < maskBytes / 4; ++i) putU32(file, spec.masks[i]);
    while (file.size() < 14 + spec.headerSize + maskBytes) file.push_back(0);
  }
  for (Rgb c : spec.palette) {
    file.push_back(static_cast<uint8_t>(c >> 16));
    file.push_back(static_cast<uint8_t>(c >> 8));
    file.push_back(static_cast<uint8_t>(c));
    // Colour entries are blue, green, red, followed by a zero byte except in core files.
    if (!core) file.push_back(0);
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

Bytes makeIndexedBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = 24;
  // palette.at throws out_of_range for an index past the palette; the result uses the spec
  // defaults of a 40-byte header, no compression and bottom-up rows.
  for (uint8_t i : indices) spec.pixels.push_back(palette.at(i));
  return makeBmp(spec);
}
