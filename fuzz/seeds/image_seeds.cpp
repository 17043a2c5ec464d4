// Seeds for the palette reader, our BMP reader and the general image loader:
// RIFF palettes with other chunks around the one that counts, BMP files of
// every header kind, depth and coding the reader takes, and small files of
// each format the image loader reads (and two that it refuses).
#include "fixtures.h"
#include "image_writers.h"
#include "seed_corpus.h"

namespace {

// A chunk is its four-character id, a 32-bit size that leaves out the pad, the data, and one zero
// pad byte after odd-sized data: "INFOodd" gives size 7 and 16 bytes in all.
Bytes riffChunk(const std::string& id, const Bytes& data) {
  Bytes chunk(id.begin(), id.end());
  putU32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) chunk.push_back(0);
  return chunk;
}

// A version word and an entry count, then four bytes per entry: the colour's low three bytes and a
// flag byte that cycles 0 to 3.
Bytes paletteData(uint32_t entries, uint16_t version = 0x0300) {
  Bytes data;
  putU16(data, version);
  putU16(data, entries);
  const std::vector<Rgb> colors = testPaletteColors();
  for (uint32_t i = 0; i < entries; ++i) {
    Rgb c = colors[i % colors.size()];
    data.insert(data.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(i & 3)});
  }
  return data;
}

// The form type leads the body and the whole body becomes one RIFF chunk, so its size counts the
// form type and every inner chunk.
Bytes riffFile(const std::string& form, const std::vector<Bytes>& chunks) {
  Bytes body(form.begin(), form.end());
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  return riffChunk("RIFF", body);
}

// Indices for a palettised BMP of `depth` bits: a diagonal pattern.
std::vector<uint32_t> indexPattern(int32_t width, int32_t height, int depth) {
  // Each index is (x + 3y) mod 2^depth; at depth 1 the pixel at (2, 1) gets 5 mod 2 = 1.
  std::vector<uint32_t> pixels;
  const uint32_t colors = 1u << depth;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels.push_back(static_cast<uint32_t>(x + 3 * y) % colors);
  return pixels;
}

std::vector<uint32_t> colorPattern(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  const std::vector<Rgb> colors = testPaletteColors();
  // Colours cycle over the first 16 test colours by (x + 2y), the same walk patternImage uses.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixels.push_back(colors[static_cast<size_t>(x + 2 * y) % 16]);
  return pixels;
}

std::vector<Rgb> bmpPalette(int depth) {
  std::vector<Rgb> palette;
  const std::vector<Rgb> colors = testPaletteColors();
  // Only depths up to 8 reach here; depth 8 gives 256 entries, and entries that share a base
  // colour, such as 1 and 17, differ in their third byte because 1 ^ 17 = 16.
  for (uint32_t i = 0; i < std::min(1u << depth, 256u); ++i)
    palette.push_back(colors[i % 16] ^ (i << 16));
  return palette;
}

BmpSpec bmpSpec(int depth, uint32_t headerSize, int32_t width = 5, int32_t height = 3) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = depth;
  spec.headerSize = headerSize;
  // Depths up to 8 get a palette and indices into it; deeper ones get direct colours and no
  // palette.
  if (depth <= 8) {
    spec.palette = bmpPalette(depth);
    spec.pixels = indexPattern(width, height, depth);
  } else {
    spec.pixels = colorPattern(width, height);
  }
  return spec;
}

}  // namespace

SeedList paletteSeeds() {
  SeedList seeds;
  seeds.push_back({"sixteen", makeRiffPalette(testPaletteColors())});
  seeds.push_back({"full_256", riffFile("PAL ", {riffChunk("data", paletteData(256))})});
  seeds.push_back({"other_chunks_first",
                   riffFile("PAL ", {riffChunk("LIST", textBytes("INFOodd")), riffChunk("JUNK", {}),
                                     riffChunk("data", paletteData(17))})});
  // A JUNK chunk ahead of the RIFF chunk, and a form type other than "PAL ".
  Bytes before = riffChunk("JUNK", textBytes("ahead of the RIFF chunk"));
  Bytes riff = riffFile("XPAL", {riffChunk("data", paletteData(16))});
  before.insert(before.end(), riff.begin(), riff.end());
  seeds.push_back({"chunk_before_riff", before});
  Bytes cut = paletteData(16);
  cut.resize(40);  // ten of the sixteen entries
  seeds.push_back({"short_data_chunk", riffFile("PAL ", {riffChunk("data", cut)})});
  return seeds;
}

SeedList bmpSeeds() {
  SeedList seeds;
  // Every header size crossed with every depth, except 16 and 32 bits with the 12-byte header: 8 *
  // 6 - 2 = 46 seeds, named like h40_d8.
  for (uint32_t header : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
    for (int depth : {1, 4, 8, 16, 24, 32}) {
      if (header == 12 && (depth == 16 || depth == 32)) continue;
      seeds.push_back({"h" + std::to_string(header) + "_d" + std::to_string(depth),
                       makeBmp(bmpSpec(depth, header))});
    }
  // A 24-bit picture with its rows stored top-down.
  BmpSpec topDown = bmpSpec(24, 40, 7, 4);
  topDown.topDown = true;
  seeds.push_back({"top_down", makeBmp(topDown)});

  // RLE8 at 8 bits (compression 1) and RLE4 at 4 bits (compression 2), each built with and without
  // the skip option, which adds "_deltas" to the name.
  for (bool skip : {false, true}) {
    BmpSpec rle8 = bmpSpec(8, 40, 9, 4);
    rle8.compression = 1;
    rle8.rleSkipZeros = skip;
    seeds.push_back({std::string("rle8") + (skip ? "_deltas" : ""), makeBmp(rle8)});
    BmpSpec rle4 = bmpSpec(4, 40, 9, 4);
    rle4.compression = 2;
    rle4.rleSkipZeros = skip;
    seeds.push_back({std::string("rle4") + (skip ? "_deltas" : ""), makeBmp(rle4)});
  }
  // Compression 3 and 6 with explicit masks: 5-6-5 for 16 bits, and 8 bits per channel plus an
  // alpha mask for 32 bits.
  for (uint32_t compression : {3u, 6u})
    for (int depth : {16, 32}) {
      BmpSpec fields = bmpSpec(depth, 40);
      fields.compression = compression;
      fields.masks = depth == 16
                         ? std::array<uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                         : std::array<uint32_t, 4>{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
      seeds.push_back({"bitfields" + std::to_string(compression) + "_d" + std::to_string(depth),
                       makeBmp(fields)});
    }
  // A 16-entry palette declared as 16 colours used; the indices are reduced mod 16 so each still
  // names an entry.
  BmpSpec fewColors = bmpSpec(8, 40);
  fewColors.palette.resize(16);
  fewColors.colorsUsed = 16;
  for (uint32_t& p : fewColors.pixels) p %= 16;
  seeds.push_back({"colors_used_16", makeBmp(fewColors)});
  return seeds;
}

SeedList imageSeeds() {
  SeedList seeds;
  // 5x3 for each PNG kind; 11x9 for the interlaced files, large enough that all seven Adam7 passes
  // hold pixels.
  const RgbaImage small = patternImage(5, 3);
  const RgbaImage wider = patternImage(11, 9);
  for (auto [kind, name] : {std::pair{PngKind::Gray, "gray"},
                            {PngKind::Rgb, "rgb"},
                            {PngKind::Palette, "palette"},
                            {PngKind::GrayAlpha, "gray_alpha"},
                            {PngKind::Rgba, "rgba"},
                            {PngKind::Rgb16, "rgb16"},
                            {PngKind::Gray1, "gray1"}})
    seeds.push_back({std::string("png_") + name, makePng(small, kind)});
  seeds.push_back({"png_interlaced", makePng(wider, PngKind::Rgb, true)});
  seeds.push_back({"png_palette_interlaced", makePng(wider, PngKind::Palette, true)});
  seeds.push_back({"gif", makeGif(small)});
  seeds.push_back({"gif_interlaced_transparent", makeGif(wider, true, true)});
  // Flat JPEGs of 16x8 grey and 9x9 colour, the second not a whole number of 8-pixel blocks.
  seeds.push_back({"jpeg_gray", makeFlatJpeg(16, 8, false)});
  seeds.push_back({"jpeg_color", makeFlatJpeg(9, 9, true)});
  // Formats the loader leaves out, which must be refused.
  seeds.push_back({"tga_type2", makeTga(small)});
  seeds.push_back({"ppm", makePpm(small)});
  seeds.push_back({"bmp", makeBmp(bmpSpec(24, 40))});
  return seeds;
}
