/*
 * Builds each test input in memory and returns the whole file: RIFF palettes, BMP headers followed
 * by pixel data, baseline and progressive JPEG streams made of marker segments, PNG files whose
 * data is either stored or deflated by zlib, and definition-file text. The helpers in the
 * anonymous namespace append little- and big-endian integers, JPEG segments, and PNG chunks with
 * their CRC. The public builders call them in the order the bytes appear in the file. Nothing here
 * writes to disk.
 */
#include "graphics_inputs.h"

#include <algorithm>
#include <array>

#include <zlib.h>

#include "byte_order.h"

namespace {

void put16(Bytes& out, uint32_t v) { appendLe16(out, v); }

void put32(Bytes& out, uint32_t v) { appendLe32(out, v); }

void putBe16(Bytes& out, uint32_t v) { appendBe16(out, v); }

void putBe32(Bytes& out, uint32_t v) { appendBe32(out, v); }

void append(Bytes& out, const char* text) {
  for (; *text != 0; ++text) out.push_back(static_cast<uint8_t>(*text));
}

// The BMP file header and a 40-byte info header.
Bytes bmpHeaders(int32_t width, int32_t height, int bitsPerPixel, uint32_t compression,
                 uint32_t colors, uint64_t pixelBytes) {
  Bytes out;
  // The pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
  // colour-table entry; with 16 colours that is 118.
  const uint32_t offset = 14 + 40 + 4 * colors;
  append(out, "BM");
  put32(out, static_cast<uint32_t>(offset + pixelBytes));
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));
  put16(out, 1);
  put16(out, static_cast<uint32_t>(bitsPerPixel));
  put32(out, compression);
  put32(out, static_cast<uint32_t>(pixelBytes));
  put32(out, 2835);
  put32(out, 2835);
  put32(out, colors);
  put32(out, 0);
  // Each table entry repeats i in its blue, green and red bytes, which gives a grey ramp.
  for (uint32_t i = 0; i < colors; ++i) put32(out, i * 0x010101);
  return out;
}

// DQT with table 0 of ones.
void putQuantTable(Bytes& out) {
  // Length 67 covers the 2 length bytes, a byte of 0 (8-bit precision, table 0) and 64 entries.
  out.insert(out.end(), {0xFF, 0xDB, 0, 67, 0});
  out.insert(out.end(), 64, 1);
}

// DHT with one code of length 1 for `symbol` in table class/index `kind`.
void putOneCodeTable(Bytes& out, uint8_t kind, uint8_t symbol) {
  // Length 20 covers the 2 length bytes, the class/index byte, 16 code-length counts (one code of
  // length 1, then fifteen zeros) and the one symbol.
  out.insert(out.end(), {0xFF, 0xC4, 0, 20, kind, 1});
  out.insert(out.end(), 15, 0);
  out.push_back(symbol);
}

void putFrame(Bytes& out, uint8_t marker, uint32_t width, uint32_t height, uint8_t components) {
  out.insert(out.end(), {0xFF, marker});
  // Per component: its id, sampling 0x11 and quantisation table 0, so the length is 8 plus 3 per
  // component.
  putBe16(out, 8 + 3u * components);
  out.push_back(8);
  putBe16(out, height);
  putBe16(out, width);
  out.push_back(components);
  for (uint8_t c = 1; c <= components; ++c) out.insert(out.end(), {c, 0x11, 0});
}

void putScanHeader(Bytes& out, uint8_t components, uint8_t first, uint8_t last) {
  out.insert(out.end(), {0xFF, 0xDA});
  // Each component uses DC and AC tables 0. The three bytes after them are the spectral start, the
  // spectral end and a successive approximation of 0.
  putBe16(out, 6 + 2u * components);
  out.push_back(components);
  for (uint8_t c = 1; c <= components; ++c) out.insert(out.end(), {c, 0x00});
  out.insert(out.end(), {first, last, 0});
}

uint32_t crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The standard CRC-32 that PNG uses, with the reflected polynomial, an initial value of all ones
  // and a final inversion.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putPngChunk(Bytes& out, const char* type, const uint8_t* data, size_t size) {
  putBe32(out, static_cast<uint32_t>(size));
  // The CRC covers the type and the data but not the length, so it starts after the length is
  // written.
  size_t start = out.size();
  append(out, type);
  out.insert(out.end(), data, data + size);
  putBe32(out, crc32(out.data() + start, out.size() - start));
}

// The signature and the header chunk of a PNG of 8-bit channels.
Bytes pngStart(uint32_t width, uint32_t height, uint8_t colorType) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBe32(header, width);
  putBe32(header, height);
  // Bit depth 8, the colour type, then compression, filter and interlace methods all 0.
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  putPngChunk(out, "IHDR", header.data(), header.size());
  return out;
}

}  // namespace

Bytes makePalette(size_t emptyChunks) {
  Bytes chunks;
  // Each empty chunk is 8 bytes: the id "JUNK" and a size of 0.
  for (size_t i = 0; i < emptyChunks; ++i) {
    append(chunks, "JUNK");
    put32(chunks, 0);
  }
  append(chunks, "data");
  // The data size is 4 bytes of version and count plus 16 four-byte entries. Entry i holds red
  // i*16, green 255-i*16, blue i*8 and flags 0; for example, i=1 gives 16, 239, 8.
  put32(chunks, 4 + 4 * 16);
  put16(chunks, 0x0300);
  put16(chunks, 16);
  for (uint32_t i = 0; i < 16; ++i) put32(chunks, (i * 16) | (255 - i * 16) << 8 | (i * 8) << 16);
  Bytes out;
  append(out, "RIFF");
  // The RIFF size counts "PAL " and the chunks, but not the 8 bytes of "RIFF" and the size itself.
  put32(out, static_cast<uint32_t>(4 + chunks.size()));
  append(out, "PAL ");
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

Bytes makeBmp(int32_t width, int32_t height, int bitsPerPixel) {
  // Rows are padded to a multiple of 4 bytes: 16 pixels at 24 bits gives (384+31)/32*4 = 48.
  const uint64_t row = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
  Bytes out = bmpHeaders(width, height, bitsPerPixel, 0, 0, row * height);
  size_t start = out.size();
  out.resize(start + row * height);
  // Filler bytes vary with their position, so rows are not uniform.
  for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 37);
  return out;
}

Bytes makeRleBmp(int32_t width, int32_t height) {
  // Compression 1 (RLE8) with 16 colours; the two pixel bytes 0, 1 are the end-of-bitmap escape.
  Bytes out = bmpHeaders(width, height, 8, 1, 16, 2);
  out.insert(out.end(), {0, 1});
  return out;
}

Bytes makeBaselineJpeg(uint32_t width, uint32_t height, size_t scans) {
  Bytes out = {0xFF, 0xD8};
  putQuantTable(out);
  putFrame(out, 0xC0, width, height, 3);
  // DC difference category 0 and the end of block, each the code "0".
  putOneCodeTable(out, 0x00, 0);
  putOneCodeTable(out, 0x10, 0);
  // Each 8x8 block of each of the three components costs 2 bits, "0" for DC and "0" for end of
  // block; 320 x 1000 gives 40*125*3 = 15000 blocks, which is 3750 bytes.
  const uint64_t blocks = uint64_t{(width + 7) / 8} * ((height + 7) / 8) * 3;
  Bytes data((2 * blocks + 7) / 8, 0);
  // A partial last byte gets one bits after the data: 6 used bits leave 0xFF >> 6 = 0x03.
  if ((2 * blocks) % 8 != 0) data.back() = static_cast<uint8_t>(0xFF >> ((2 * blocks) % 8));
  for (size_t s = 0; s < scans; ++s) {
    putScanHeader(out, 3, 0, 63);
    out.insert(out.end(), data.begin(), data.end());
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes makeProgressiveJpeg(uint32_t width, uint32_t height, size_t acScans) {
  Bytes out = {0xFF, 0xD8};
  putQuantTable(out);
  putFrame(out, 0xC2, width, height, 1);
  // DC: category 0 as "0". AC: "0" is an end-of-band run of 2^14 blocks plus
  // 14 more bits.
  putOneCodeTable(out, 0x00, 0);
  putOneCodeTable(out, 0x10, 0xE0);
  const uint64_t blocks = uint64_t{(width + 7) / 8} * ((height + 7) / 8);
  putScanHeader(out, 1, 0, 0);
  // The DC scan spends one "0" bit per block, padded with ones in the same way.
  Bytes dc((blocks + 7) / 8, 0);
  if (blocks % 8 != 0) dc.back() = static_cast<uint8_t>(0xFF >> (blocks % 8));
  out.insert(out.end(), dc.begin(), dc.end());
  for (size_t s = 0; s < acScans; ++s) {
    putScanHeader(out, 1, 1, 63);
    // "0", fourteen 0 bits (runs of 2^14 blocks each, enough for 1 Mi pixels), one fill bit.
    out.insert(out.end(), {0x00, 0x01});
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes makeHuffmanFloodJpeg(size_t segments) {
  Bytes out = {0xFF, 0xD8};
  for (size_t s = 0; s < segments; ++s) {
    out.insert(out.end(), {0xFF, 0xC4, 0xFF, 0xFF});
    // The length 0xFFFF leaves 65533 zero bytes of table data after the two length bytes.
    out.insert(out.end(), 0xFFFF - 2, 0);  // empty DC tables, 17 bytes each
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes makeHuffmanMarkerJpeg(size_t size) {
  Bytes out = {0xFF, 0xD8};
  // Each segment is 21 bytes: the marker, a length of 19, a class byte and 16 zero counts. The
  // loop keeps the total at or below `size`, and no end marker follows.
  while (out.size() + 21 <= size) {
    out.insert(out.end(), {0xFF, 0xC4, 0, 19, 0});
    out.insert(out.end(), 16, 0);
  }
  return out;
}

Bytes makeStoredPng(uint32_t width, uint32_t height, size_t chunks) {
  Bytes out = pngStart(width, height, 6);

  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    // Each row starts with filter type 0, followed by 4 bytes per pixel.
    raw.push_back(0);
    for (uint32_t x = 0; x < 4 * width; ++x) raw.push_back(static_cast<uint8_t>(x ^ y));
  }
  Bytes zlib = {0x78, 0x01};
  for (size_t at = 0; at < raw.size();) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    // The first byte of each stored block is 1 only for the last block; LEN and its complement
    // NLEN follow in little-endian order.
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    put16(zlib, static_cast<uint32_t>(n));
    put16(zlib, static_cast<uint32_t>(~n & 0xFFFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at),
                raw.begin() + static_cast<long>(at + n));
    at += n;
  }
  // Adler-32 of the uncompressed bytes, stored big-endian after the last block.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBe32(zlib, b << 16 | a);

  // Rounding up keeps the count at or below `chunks`; when the zlib data is shorter than `chunks`,
  // per is 1 and fewer chunks are made.
  const size_t per = (zlib.size() + chunks - 1) / chunks;
  for (size_t at = 0; at < zlib.size(); at += per)
    putPngChunk(out, "IDAT", zlib.data() + at, std::min(per, zlib.size() - at));
  putPngChunk(out, "IEND", nullptr, 0);
  return out;
}

Bytes makeDeflatedPng(uint32_t width, uint32_t height) {
  Bytes out = pngStart(width, height, 2);
  Bytes raw;
  // 3 bytes per pixel plus the filter byte of each row.
  raw.reserve((size_t{3} * width + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x)
      raw.insert(raw.end(),
                 {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)});
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes zlib(size);
  // An empty vector is returned when compression fails.
  if (compress2(zlib.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  putPngChunk(out, "IDAT", zlib.data(), size);
  putPngChunk(out, "IEND", nullptr, 0);
  return out;
}

std::string iniOfShortKeys(size_t size) {
  std::string text = "[ALTMONGRAPH]\n";
  while (text.size() + 2 <= size) text += "a\n";
  return text;
}

std::string iniOfSections(size_t size) {
  std::string text;
  while (text.size() + 4 <= size) text += "[a]\n";
  return text;
}

std::string iniOfOneLine(size_t size) {
  std::string text = "[ALTMONGRAPH]\ntitle=";
  // Pads the value with 'x' up to exactly `size` bytes.
  text.resize(size, 'x');
  return text;
}
