/*
 * Builds small image files in memory for seeds: PNG with stored zlib data and real CRCs, GIF with
 * literal-only LZW codes, a baseline JPEG of flat blocks, uncompressed TGA and binary PPM. Each
 * writer reads an RgbaImage of four bytes per pixel in row order, normally filled by patternImage
 * from the test colours at index (x + 2y) mod 16. PNG palette samples and GIF codes are taken from
 * that index directly, not from the pixels, so they follow patternImage's layout whatever image is
 * passed.
 */
#include "image_writers.h"

#include <array>
#include <string>

#include "byte_order.h"
#include "fixtures.h"

namespace {

void append(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Four bytes per pixel in row order: (x = 2, y = 1) in a 5-wide image starts at byte 4 * (5 + 2) =
// 28.
const uint8_t* pixelAt(const RgbaImage& p, uint32_t x, uint32_t y) {
  return &p.rgba[4 * (static_cast<size_t>(y) * p.width + x)];
}

uint8_t grayAt(const RgbaImage& p, uint32_t x, uint32_t y) {
  const uint8_t* px = pixelAt(p, x, y);
  return static_cast<uint8_t>((px[0] + px[1] + px[2]) / 3);
}

// The palette index that patternImage puts at (x, y).
uint8_t patternIndex(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + 2 * y) % 16); }

// --- PNG ------------------------------------------------------------------

uint32_t crc32(const uint8_t* bytes, size_t size) {
  // Bitwise CRC-32 as PNG chunks need it, with the reflected polynomial, an all-ones start and a
  // final inversion; 0 - (crc & 1) is an all-ones mask only when the low bit is set.
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
  appendBe32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so those two are joined before
  // hashing.
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  appendBe32(out, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes zlibStored(const Bytes& raw) {
  // The two zlib header bytes read big-endian as 0x7801 = 30721 = 31 * 991, which passes zlib's
  // header check.
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  // The do-while yields one final empty stored block for empty input; blocks hold at most 65535
  // bytes, so 70000 bytes become blocks of 65535 and 4465.
  do {
    size_t n = std::min<size_t>(raw.size() - at, 65535);
    bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    appendLe16(out, static_cast<uint32_t>(n));
    // NLEN, the one's complement of LEN, which stored blocks carry after it.
    appendLe16(out, static_cast<uint32_t>(~n));
    out.insert(out.end(), raw.begin() + static_cast<long>(at),
               raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes modulo the prime 65521, appended big-endian as zlib's
  // trailer.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  appendBe32(out, (b << 16) | a);
  return out;
}

struct PngFormat {
  uint8_t colorType;
  uint8_t depth;
};

// PNG's colour type codes: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
PngFormat pngFormat(PngKind kind) {
  switch (kind) {
    case PngKind::Gray: return {0, 8};
    case PngKind::Rgb: return {2, 8};
    case PngKind::Palette: return {3, 4};
    case PngKind::GrayAlpha: return {4, 8};
    case PngKind::Rgba: return {6, 8};
    case PngKind::Rgb16: return {2, 16};
    case PngKind::Gray1: return {0, 1};
  }
  return {0, 8};
}

// The samples of one pixel, each `depth` bits wide.
std::vector<uint32_t> pngSamples(const RgbaImage& p, PngKind kind, uint32_t x, uint32_t y) {
  const uint8_t* px = pixelAt(p, x, y);
  switch (kind) {
    case PngKind::Gray: return {grayAt(p, x, y)};
    case PngKind::Rgb: return {px[0], px[1], px[2]};
    case PngKind::Palette: return {patternIndex(x, y)};
    case PngKind::GrayAlpha: return {grayAt(p, x, y), px[3]};
    case PngKind::Rgba: return {px[0], px[1], px[2], px[3]};
    // Multiplying by 257 stretches 8 bits to 16, so 255 becomes 65535.
    case PngKind::Rgb16: return {px[0] * 257u, px[1] * 257u, px[2] * 257u};
    case PngKind::Gray1: return {grayAt(p, x, y) > 127 ? 1u : 0u};
  }
  return {};
}

// The filtered rows of one (sub)image. Filter types cycle through all five;
// they are applied to nothing, so the decoded image differs from the
// source, which does not matter for a seed.
void putPngRows(Bytes& raw, const RgbaImage& p, PngKind kind, uint32_t x0, uint32_t y0, uint32_t dx,
                uint32_t dy) {
  const int depth = pngFormat(kind).depth;
  // Rows of the (sub)image start at (x0, y0) and step by dx and dy; each row is one filter byte
  // followed by its packed samples.
  for (uint32_t y = y0, row = 0; y < p.height; y += dy, ++row) {
    raw.push_back(static_cast<uint8_t>(row % 5));
    uint32_t acc = 0;
    int bits = 0;
    for (uint32_t x = x0; x < p.width; x += dx) {
      for (uint32_t s : pngSamples(p, kind, x, y)) {
        if (depth == 16) {
          appendBe16(raw, s);
          continue;
        }
        // Samples under 8 bits fill each byte from the high end: at depth 4, indices 3 then 9 give
        // 0x39.
        acc = (acc << depth) | s;
        bits += depth;
        if (bits == 8) {
          raw.push_back(static_cast<uint8_t>(acc));
          acc = 0;
          bits = 0;
        }
      }
    }
    // A partial last byte is shifted left so its unused low bits are zero: at depth 4 and width 5
    // a fifth index 7 goes out as 0x70.
    if (bits > 0) raw.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  }
}

// --- GIF ------------------------------------------------------------------

class BitPacker {
 public:
  // Codes fill bytes from the low bit up, as GIF's LZW stream requires; fewer than 8 bits stay
  // pending between calls.
  void put(uint32_t code, int width) {
    acc_ |= code << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  Bytes finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<uint8_t>(acc_));
    return bytes_;
  }

 private:
  Bytes bytes_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

// Alpha is x * 40 cut to a byte, so it wraps: x = 7 gives 280 - 256 = 24.
RgbaImage patternImage(uint32_t width, uint32_t height) {
  RgbaImage p;
  p.width = width;
  p.height = height;
  const std::vector<Rgb> colors = testPaletteColors();
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      Rgb c = colors[patternIndex(x, y)];
      p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(x * 40)});
    }
  return p;
}

Bytes makePng(const RgbaImage& p, PngKind kind, bool interlaced) {
  // The PNG signature, then IHDR: width, height, depth, colour type, zero compression and filter
  // methods, and the interlace flag.
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngFormat format = pngFormat(kind);
  Bytes header;
  appendBe32(header, p.width);
  appendBe32(header, p.height);
  header.insert(header.end(),
                {format.depth, format.colorType, 0, 0, static_cast<uint8_t>(interlaced)});
  putChunk(out, "IHDR", header);
  // Palette images get the test colours as PLTE and a tRNS that gives alpha 0, 128 and 255 to the
  // first three entries.
  if (kind == PngKind::Palette) {
    Bytes plte, trns;
    for (Rgb c : testPaletteColors())
      plte.insert(plte.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c >> 16)});
    putChunk(out, "PLTE", plte);
    trns = {0, 128, 255};
    putChunk(out, "tRNS", trns);
  }
  if (kind == PngKind::Rgb) putChunk(out, "gAMA", {0, 0, 0xB1, 0x8F});

  Bytes raw;
  if (!interlaced) {
    putPngRows(raw, p, kind, 0, 0, 1, 1);
  } else {
    // Adam7: start column and row, column and row steps of the seven passes.
    constexpr std::array<std::array<uint32_t, 4>, 7> kPasses = {{{0, 0, 8, 8},
                                                                 {4, 0, 8, 8},
                                                                 {0, 4, 4, 8},
                                                                 {2, 0, 4, 4},
                                                                 {0, 2, 2, 4},
                                                                 {1, 0, 2, 2},
                                                                 {0, 1, 1, 2}}};
    // A pass whose first column or row lies outside the image is left out, since PNG stores no
    // rows for empty passes; a 4-pixel-wide image drops the second pass, which starts at column 4.
    for (const auto& pass : kPasses)
      if (pass[0] < p.width && pass[1] < p.height)
        putPngRows(raw, p, kind, pass[0], pass[1], pass[2], pass[3]);
  }
  putChunk(out, "IDAT", zlibStored(raw));
  putChunk(out, "IEND", {});
  return out;
}

Bytes makeGif(const RgbaImage& p, bool interlaced, bool transparent) {
  Bytes out;
  append(out, "GIF89a");
  appendLe16(out, p.width);
  appendLe16(out, p.height);
  out.insert(out.end(), {0xF3, 0, 0});
  for (Rgb c : testPaletteColors())
    out.insert(out.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                           static_cast<uint8_t>(c >> 16)});
  // A graphic control extension with its transparency flag set and index 3 as the transparent
  // colour.
  if (transparent) out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 3, 0});
  out.insert(out.end(), {0x2C, 0, 0, 0, 0});
  appendLe16(out, p.width);
  appendLe16(out, p.height);
  out.push_back(static_cast<uint8_t>(interlaced ? 0x40 : 0));

  // Literal codes only: a clear code before the table would make the codes
  // one bit wider, so the 5-bit codes stay valid.
  constexpr int kMinCodeSize = 4;
  // Clear is 16 and end is 17; with a minimum code size of 4, codes start out 5 bits wide.
  constexpr uint32_t kClear = 1u << kMinCodeSize, kEnd = kClear + 1;
  // Fourteen literals per clear: the first after a clear adds no table entry and each later one
  // adds one, so the table ends at entry 30 and the next free code, 31, still fits in 5 bits.
  constexpr int kLiteralsPerClear = (1 << kMinCodeSize) - 2;
  BitPacker codes;
  // Starting at the limit puts a clear code before the first pixel.
  int sinceClear = kLiteralsPerClear;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      if (sinceClear == kLiteralsPerClear) {
        codes.put(kClear, kMinCodeSize + 1);
        sinceClear = 0;
      }
      codes.put(patternIndex(x, y), kMinCodeSize + 1);
      ++sinceClear;
    }
  codes.put(kEnd, kMinCodeSize + 1);
  Bytes data = codes.finish();
  out.push_back(kMinCodeSize);
  // Sub-blocks hold at most 255 bytes behind a length byte: 600 bytes go out as 255, 255 and 90,
  // then a zero-length block ends the data and 0x3B ends the file.
  for (size_t at = 0; at < data.size(); at += 255) {
    size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(at),
               data.begin() + static_cast<long>(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// Every 8x8 block has a zero DC difference and an immediate end of block, so the decoded image is
// one flat tone.
Bytes makeFlatJpeg(uint32_t width, uint32_t height, bool color) {
  const uint8_t components = color ? 3 : 1;
  // Room for the whole file up front: GCC 12 at -O3 otherwise warns of
  // overflows in the growth of the two-byte vector that cannot happen.
  Bytes out;
  out.reserve(1024);
  out.insert(out.end(), {0xFF, 0xD8});
  // DQT of length 67: table 0 at eight-bit precision with all 64 steps set to 1.
  out.insert(out.end(), {0xFF, 0xDB, 0, 67, 0});
  out.insert(out.end(), 64, 1);
  out.insert(out.end(), {0xFF, 0xC0});
  appendBe16(out, 8 + 3u * components);
  out.push_back(8);
  appendBe16(out, height);
  appendBe16(out, width);
  out.push_back(components);
  for (uint8_t c = 1; c <= components; ++c) out.insert(out.end(), {c, 0x11, 0});
  // One Huffman code each, "0": DC difference category 0 and the end of block.
  for (uint8_t tableClass : {0x00, 0x10}) {
    // DHT of length 20: class and table id, sixteen counts of which only the first (one 1-bit
    // code) is set, then the single symbol 0.
    out.insert(out.end(), {0xFF, 0xC4, 0, 20, tableClass, 1});
    out.insert(out.end(), 15, 0);
    out.push_back(0);
  }
  out.insert(out.end(), {0xFF, 0xDA});
  // SOS gives every component DC and AC table 0, then the spectral range 0 to 63 and no successive
  // approximation.
  appendBe16(out, 6 + 2u * components);
  out.push_back(components);
  for (uint8_t c = 1; c <= components; ++c) out.insert(out.end(), {c, 0x00});
  out.insert(out.end(), {0, 63, 0});
  // Every block is the two bits 0 0; the last byte is padded with ones.
  const uint64_t blocks = uint64_t{(width + 7) / 8} * ((height + 7) / 8) * components;
  Bytes scan((2 * blocks + 7) / 8, 0);
  if ((2 * blocks) % 8 != 0) scan.back() = static_cast<uint8_t>(0xFF >> ((2 * blocks) % 8));
  out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes makeTga(const RgbaImage& p) {
  // An 18-byte TGA header of image type 2 (uncompressed true colour), then width and height, 24
  // bits per pixel and descriptor 0x20, which puts row 0 at the top; pixels follow as blue, green,
  // red.
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  appendLe16(out, p.width);
  appendLe16(out, p.height);
  out.insert(out.end(), {24, 0x20});
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const uint8_t* px = pixelAt(p, x, y);
      out.insert(out.end(), {px[2], px[1], px[0]});
    }
  return out;
}

Bytes makePpm(const RgbaImage& p) {
  Bytes out;
  // Binary P6 with a comment line in the header, maxval 255, then three bytes per pixel with alpha
  // dropped.
  append(out,
         "P6\n# seed\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n");
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const uint8_t* px = pixelAt(p, x, y);
      out.insert(out.end(), px, px + 3);
    }
  return out;
}
