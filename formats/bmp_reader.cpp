// Our own BMP reader. A BMP file is a 14-byte file header ("BM", file size,
// two reserved words, offset of the pixel data) and an info header whose size
// tells its kind: 12 bytes (OS/2 1.x: 16-bit sizes, 3-byte colour table
// entries), 16 or 64 bytes (OS/2 2.x), 40 bytes (followed by the colour masks
// when the pixels are bitfields), 52 and 56 bytes (40 plus the masks), 108 and
// 124 bytes (masks inside, colour space fields that we ignore). The colour
// table follows the header; the pixel rows start at the offset the file header
// gives: bottom row first unless the height is negative, each row padded to a
// multiple of 4 bytes, or one RLE4/RLE8 stream.
//
// The whole file is in memory, every read is checked against its size and all
// sizes taken from the file are computed in 64 bits, so no file can make the
// reader read or write outside its buffers. The picture's size is checked
// against kMaxBmpPixels before any pixel memory is allocated.
//
// Bitfield channels of n bits are scaled to 8 bits as round(v * 255 / (2^n - 1)),
// which keeps 8-bit channels exact and gives 5-bit channels the values of
// round(v * 255 / 31).
#include "bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>

#include "byte_order.h"
#include "input_file.h"

namespace {

// Why this thread's last decode refused its input; see bmpFailureReason().
thread_local const char* gFailureReason = "";

// Records `why` and refuses: every refusal of the reader goes through here.
bool refuse(const char* why) {
  gFailureReason = why;
  return false;
}

// Larger pictures are refused before their pixels are allocated.
constexpr int64_t kMaxBmpPixels = int64_t{1} << 24;

constexpr uint64_t kFileHeaderBytes = 14;

// The compression field.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

using ByteSpan = std::span<const uint8_t>;

// Fields at `at`; the caller has checked that the bytes lie inside the span.
uint32_t readU16(ByteSpan bytes, uint64_t at) { return readLe16(bytes.data() + at); }

uint32_t readU32(ByteSpan bytes, uint64_t at) { return readLe32(bytes.data() + at); }

// One colour channel of a 16- or 32-bit pixel: the mask, where its lowest bit
// lies, and the largest value it holds.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t maxValue = 0;
};

Channel makeChannel(uint32_t mask) {
  Channel channel;
  if (mask == 0) return channel;
  channel.mask = mask;
  channel.shift = std::countr_zero(mask);
  channel.maxValue = mask >> channel.shift;
  return channel;
}

uint32_t channelValue(const Channel& channel, uint32_t pixel) {
  if (channel.maxValue == 0) return 0;
  uint64_t value = (pixel & channel.mask) >> channel.shift;
  return static_cast<uint32_t>((value * 510 + channel.maxValue) / (2 * uint64_t{channel.maxValue}));
}

// Everything the headers say about where the colour table and pixels are and
// how the pixels are stored.
struct BmpLayout {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows, always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kBiRgb;
  uint64_t colorsUsed = 0;  // 0: as many as the depth allows
  uint64_t paletteOffset = 0;
  uint32_t paletteEntryBytes = 4;
  uint64_t pixelOffset = 0;
  std::array<Channel, 3> channels;  // red, green, blue of 16- and 32-bit pixels
};

bool knownHeaderSize(uint32_t size) {
  switch (size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: return true;
    default: return false;
  }
}

bool acceptedCoding(const BmpLayout& layout) {
  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return refuse("unsupported bits per pixel");
  }
  // OS/2 1.x bitmaps have no 16- or 32-bit form.
  if (layout.headerSize == 12 && (layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32))
    return refuse("16 or 32 bits per pixel in an OS/2 1.x header");
  // RLE streams run from the bottom row up; a top-down RLE file is invalid.
  const bool rle = layout.compression == kBiRle8 || layout.compression == kBiRle4;
  if (rle && layout.topDown) return refuse("RLE rows stored top-down");
  switch (layout.compression) {
    case kBiRgb: return true;
    case kBiRle8: return layout.bitsPerPixel == 8 || refuse("RLE8 on other than 8 bits per pixel");
    case kBiRle4: return layout.bitsPerPixel == 4 || refuse("RLE4 on other than 4 bits per pixel");
    case kBiBitfields:
    case kBiAlphaBitfields:
      return layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32 ||
             refuse("bitfields on other than 16 or 32 bits per pixel");
    default: return refuse("unsupported compression");
  }
}

// Reads the colour masks: inside a header of 52 bytes or more, after a 40-byte
// header otherwise (where they push the colour table back). Without bitfields
// 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8.
bool readMasks(ByteSpan file, BmpLayout& layout) {
  std::array<uint32_t, 3> masks{};
  bool bitfields = layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields;
  if (!bitfields) {
    if (layout.bitsPerPixel == 16) masks = {0x7C00, 0x03E0, 0x001F};
    if (layout.bitsPerPixel == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
  } else {
    uint64_t at = kFileHeaderBytes + 40;
    if (layout.headerSize < 52) {
      uint64_t maskBytes = layout.compression == kBiAlphaBitfields ? 16 : 12;
      if (at + maskBytes > file.size()) return refuse("colour masks past the end of the file");
      layout.paletteOffset += maskBytes;
    }
    for (size_t i = 0; i < masks.size(); ++i) masks[i] = readU32(file, at + 4 * i);
  }
  for (size_t i = 0; i < masks.size(); ++i) layout.channels[i] = makeChannel(masks[i]);
  return true;
}

bool readLayout(ByteSpan file, BmpLayout& layout) {
  if (file.size() < kFileHeaderBytes + 4) return refuse("file shorter than its headers");
  if (file[0] != 'B' || file[1] != 'M') return refuse("not a BMP signature");
  layout.pixelOffset = readU32(file, 10);
  layout.headerSize = readU32(file, kFileHeaderBytes);
  if (!knownHeaderSize(layout.headerSize)) return refuse("unknown header size");
  if (kFileHeaderBytes + layout.headerSize > file.size())
    return refuse("header longer than the file");
  layout.paletteOffset = kFileHeaderBytes + layout.headerSize;

  const uint64_t h = kFileHeaderBytes;
  if (layout.headerSize == 12) {
    layout.width = readU16(file, h + 4);
    layout.height = readU16(file, h + 6);
    layout.bitsPerPixel = static_cast<int>(readU16(file, h + 10));
    layout.paletteEntryBytes = 3;
  } else {
    layout.width = static_cast<int32_t>(readU32(file, h + 4));
    int64_t height = static_cast<int32_t>(readU32(file, h + 8));
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bitsPerPixel = static_cast<int>(readU16(file, h + 14));
    if (layout.headerSize >= 40) {
      layout.compression = readU32(file, h + 16);
      layout.colorsUsed = readU32(file, h + 32);
    }
    // In the 64-byte OS/2 header, 3 is Huffman 1D and 4 is RLE24: neither is read.
    if (layout.headerSize == 64 && layout.compression > kBiRle4)
      return refuse("OS/2 Huffman or RLE24 compression");
  }
  if (layout.width <= 0) return refuse("width not positive");
  if (layout.height == 0) return refuse("height 0");
  if (layout.width * layout.height > kMaxBmpPixels) return refuse("more than 16 Mi pixels");
  if (!acceptedCoding(layout) || !readMasks(file, layout)) return false;
  if (layout.pixelOffset < layout.paletteOffset) return refuse("pixel data inside the headers");
  return layout.pixelOffset <= file.size() || refuse("pixel data past the end of the file");
}

// The colour table of a 1-, 4- or 8-bit file: as many entries as the header
// asks for, at most 2^depth, and no more than lie before the pixel data.
std::vector<uint32_t> readPalette(ByteSpan file, const BmpLayout& layout) {
  std::vector<uint32_t> palette;
  if (layout.bitsPerPixel > 8) return palette;
  uint64_t count = uint64_t{1} << layout.bitsPerPixel;
  if (layout.colorsUsed != 0) count = std::min(count, layout.colorsUsed);
  count = std::min(count, (layout.pixelOffset - layout.paletteOffset) / layout.paletteEntryBytes);
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t at = layout.paletteOffset + i * layout.paletteEntryBytes;
    palette.push_back(makeColor(file[at + 2], file[at + 1], file[at]));
  }
  return palette;
}

// Stores one palette index at column x of row y (from the top).
void putIndex(DecodedImage& image, uint64_t x, uint64_t y, uint8_t index) {
  size_t at = static_cast<size_t>(y * static_cast<uint64_t>(image.width) + x);
  image.indices[at] = index;
  if (!image.colors.empty())
    image.colors[at] = index < image.palette.size() ? image.palette[index] : 0;
}

uint32_t bitfieldColor(const BmpLayout& layout, uint32_t pixel) {
  return makeColor(channelValue(layout.channels[0], pixel), channelValue(layout.channels[1], pixel),
                   channelValue(layout.channels[2], pixel));
}

// The bytes from one stored row to the next: rows are padded to 4 bytes.
uint64_t rowStride(const BmpLayout& layout) {
  const uint64_t rowBits =
      static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.bitsPerPixel);
  return (rowBits + 31) / 32 * 4;
}

// Uncompressed rows: every row must lie wholly inside the file (the padding
// of the last row may be missing).
bool rowsFit(ByteSpan file, const BmpLayout& layout) {
  const uint64_t rowBytes =
      (static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.bitsPerPixel) + 7) / 8;
  const uint64_t rows = static_cast<uint64_t>(layout.height);
  return file.size() - layout.pixelOffset >= rowStride(layout) * (rows - 1) + rowBytes;
}

// One uncompressed stored row as colours: palettised pixels through the
// colour table (an index past its end is black), the others as stored.
void decodeRowColors(const uint8_t* row, const BmpLayout& layout,
                     const std::vector<uint32_t>& palette, uint32_t* colors) {
  const uint64_t width = static_cast<uint64_t>(layout.width);
  const int depth = layout.bitsPerPixel;
  if (depth <= 8) {
    const unsigned mask = (1u << depth) - 1;
    for (uint64_t x = 0; x < width; ++x) {
      const uint64_t bit = x * static_cast<uint64_t>(depth);
      const int shift = 8 - depth - static_cast<int>(bit % 8);
      const uint8_t index = static_cast<uint8_t>((row[bit / 8] >> shift) & mask);
      colors[x] = index < palette.size() ? palette[index] : 0;
    }
  } else if (depth == 24) {
    for (uint64_t x = 0; x < width; ++x, row += 3) colors[x] = makeColor(row[2], row[1], row[0]);
  } else {
    const ByteSpan bytes(row, width * static_cast<uint64_t>(depth / 8));
    for (uint64_t x = 0; x < width; ++x) {
      const uint32_t pixel = depth == 16 ? readU16(bytes, 2 * x) : readU32(bytes, 4 * x);
      colors[x] = bitfieldColor(layout, pixel);
    }
  }
}

// Uncompressed rows into `image`, with the stored indices of palettised pixels.
bool decodeRows(ByteSpan file, const BmpLayout& layout, DecodedImage& image) {
  if (!rowsFit(file, layout)) return refuse("rows past the end of the file");
  const uint64_t width = static_cast<uint64_t>(layout.width);
  const uint64_t stride = rowStride(layout);
  const uint64_t rows = static_cast<uint64_t>(layout.height);
  const int depth = layout.bitsPerPixel;
  for (uint64_t stored = 0; stored < rows; ++stored) {
    const uint64_t y = layout.topDown ? stored : rows - 1 - stored;
    const uint8_t* row = file.data() + layout.pixelOffset + stored * stride;
    if (!image.colors.empty())
      decodeRowColors(row, layout, image.palette, image.colors.data() + y * width);
    if (depth <= 8) {
      for (uint64_t x = 0; x < width; ++x) {
        const uint64_t bit = x * static_cast<uint64_t>(depth);
        const int shift = 8 - depth - static_cast<int>(bit % 8);
        image.indices[y * width + x] =
            static_cast<uint8_t>((row[bit / 8] >> shift) & ((1u << depth) - 1));
      }
    }
  }
  return true;
}

// Pixel i of a run of 4-bit pixels: the high nibble first.
uint8_t nibble(uint8_t byte, uint64_t i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0F; }

// An RLE4 or RLE8 stream. Pairs of bytes: a count n > 0 and a value give n
// pixels (RLE4: the value's high and low nibbles in turn); 0 0 ends a row,
// 0 1 ends the picture, 0 2 dx dy moves right and up, and 0 n (n >= 3) is
// followed by n literal pixels padded to an even number of bytes. Rows are
// counted from the bottom. Pixels outside the picture are dropped; pixels
// never written keep index 0. A stream that ends early keeps what it drew.
void decodeRle(ByteSpan file, const BmpLayout& layout, DecodedImage& image) {
  const ByteSpan data = file.subspan(static_cast<size_t>(layout.pixelOffset));
  const bool nibbles = layout.compression == kBiRle4;
  const uint64_t width = static_cast<uint64_t>(layout.width);
  const uint64_t rows = static_cast<uint64_t>(layout.height);
  // How many of `count` pixels from column x still fall inside the row.
  auto visible = [&](uint64_t x, uint64_t count) {
    return x < width ? std::min(count, width - x) : 0;
  };

  uint64_t x = 0, y = 0;
  size_t pos = 0;
  while (y < rows && data.size() - pos >= 2) {
    const uint8_t count = data[pos];
    const uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (uint64_t i = 0; i < visible(x, count); ++i)
        putIndex(image, x + i, rows - 1 - y, nibbles ? nibble(value, i) : value);
      x += count;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (data.size() - pos < 2) return;
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {
      const size_t bytes = nibbles ? (value + 1u) / 2 : value;
      const size_t available = std::min(bytes, data.size() - pos);
      const uint64_t pixels = nibbles ? std::min<uint64_t>(value, 2 * available) : available;
      for (uint64_t i = 0; i < visible(x, pixels); ++i)
        putIndex(image, x + i, rows - 1 - y,
                 nibbles ? nibble(data[pos + i / 2], i) : data[pos + i]);
      if (available < bytes) return;
      x += value;
      pos += bytes + (bytes & 1);
      pos = std::min(pos, data.size());
    }
  }
}

}  // namespace

namespace {

// decodeBmp, with or without the colour of every pixel.
bool decodeWhole(const uint8_t* bytes, size_t size, DecodedImage& image, bool withColors) {
  gFailureReason = "";
  if (bytes == nullptr) return refuse("no bytes");
  const ByteSpan file(bytes, size);
  BmpLayout layout;
  if (!readLayout(file, layout)) return false;

  DecodedImage decoded;
  decoded.width = static_cast<int32_t>(layout.width);
  decoded.height = static_cast<int32_t>(layout.height);
  decoded.bitsPerPixel = layout.bitsPerPixel;
  decoded.palette = readPalette(file, layout);
  const size_t pixels = static_cast<size_t>(layout.width * layout.height);
  if (withColors) decoded.colors.assign(pixels, decoded.palette.empty() ? 0 : decoded.palette[0]);
  if (layout.bitsPerPixel <= 8) decoded.indices.assign(pixels, 0);

  if (layout.compression == kBiRle8 || layout.compression == kBiRle4) {
    decodeRle(file, layout, decoded);
  } else if (!decodeRows(file, layout, decoded)) {
    return false;
  }
  image = std::move(decoded);
  return true;
}

}  // namespace

bool decodeBmp(const uint8_t* bytes, size_t size, DecodedImage& image) {
  return decodeWhole(bytes, size, image, true);
}

bool decodeBmpIndices(const uint8_t* bytes, size_t size, DecodedImage& image) {
  return decodeWhole(bytes, size, image, false);
}

bool decodeBmpRows(const uint8_t* bytes, size_t size, BmpRowSink& sink) {
  gFailureReason = "";
  if (bytes == nullptr) return refuse("no bytes");
  const ByteSpan file(bytes, size);
  BmpLayout layout;
  if (!readLayout(file, layout)) return false;
  const int32_t width = static_cast<int32_t>(layout.width);
  const int32_t height = static_cast<int32_t>(layout.height);

  // RLE streams draw anywhere in the picture: they are expanded whole first.
  if (layout.compression == kBiRle8 || layout.compression == kBiRle4) {
    DecodedImage decoded;
    if (!decodeBmp(bytes, size, decoded)) return false;
    if (!sink.begin(width, height, layout.bitsPerPixel)) return true;
    for (int32_t y = 0; y < height; ++y)
      sink.row(y, decoded.colors.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    return true;
  }

  if (!rowsFit(file, layout)) return refuse("rows past the end of the file");
  if (!sink.begin(width, height, layout.bitsPerPixel)) return true;
  const std::vector<uint32_t> palette = readPalette(file, layout);
  std::vector<uint32_t> colors(static_cast<size_t>(width));
  const uint64_t stride = rowStride(layout);
  const uint64_t rows = static_cast<uint64_t>(height);
  for (uint64_t stored = 0; stored < rows; ++stored) {
    const uint64_t y = layout.topDown ? stored : rows - 1 - stored;
    decodeRowColors(file.data() + layout.pixelOffset + stored * stride, layout, palette,
                    colors.data());
    sink.row(static_cast<int32_t>(y), colors.data());
  }
  return true;
}

namespace {

// The whole file through the shared read loop (a pipe or FIFO as well, at
// most kMaxImageFileBytes), or the reason it cannot be had.
BmpStatus readBmpFile(const std::string& path, BulkBytes& bytes, FileError* error) {
  gFailureReason = "file not read";
  switch (readInputFile(path, kMaxImageFileBytes, bytes, nullptr, error)) {
    case InputRead::Ok: return BmpStatus::Ok;
    case InputRead::Missing: return BmpStatus::NotFound;
    case InputRead::Unreadable:
    case InputRead::TooLarge: break;
  }
  return BmpStatus::Invalid;
}

}  // namespace

BmpStatus loadBmpFile(const std::string& path, DecodedImage& image, FileError* error) {
  BulkBytes bytes;
  const BmpStatus status = readBmpFile(path, bytes, error);
  if (status != BmpStatus::Ok) return status;
  return decodeBmp(bytes.data(), bytes.size(), image) ? BmpStatus::Ok : BmpStatus::Invalid;
}

BmpStatus loadBmpFileRows(const std::string& path, BmpRowSink& sink, FileError* error) {
  BulkBytes bytes;
  const BmpStatus status = readBmpFile(path, bytes, error);
  if (status != BmpStatus::Ok) return status;
  return decodeBmpRows(bytes.data(), bytes.size(), sink) ? BmpStatus::Ok : BmpStatus::Invalid;
}

BmpStatus loadBmpFileIndices(const std::string& path, DecodedImage& image, FileError* error) {
  BulkBytes bytes;
  const BmpStatus status = readBmpFile(path, bytes, error);
  if (status != BmpStatus::Ok) return status;
  return decodeBmpIndices(bytes.data(), bytes.size(), image) ? BmpStatus::Ok : BmpStatus::Invalid;
}

const char* bmpFailureReason() { return gFailureReason; }
