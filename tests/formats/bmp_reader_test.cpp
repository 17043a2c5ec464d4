// The BMP reader on files that the tests write themselves: every depth, header
// kind and compression, bottom-up and top-down, compared with the pixels the
// file was made from; the colour table rules; hand-written RLE streams whose
// runs and deltas leave the row or the picture; the channel scaling rule; and
// loading from disk.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "fixtures.h"

namespace {

DecodedImage decode(const Bytes& file) {
  // A failed decode fails the current test and returns a default image to the later checks.
  DecodedImage image;
  EXPECT_TRUE(decodeBmp(file.data(), file.size(), image));
  return image;
}

// Index of the test picture at (x, y), y from the top: rows of zeros (the top
// row among them, so an RLE stream that skips zeros ends early), rows of long
// runs, rows without runs, and rows that are zero on the left and alternate
// two indices on the right.
uint32_t patternIndex(int32_t x, int32_t y, int32_t width, uint32_t count) {
  switch (y % 4) {
    case 0: return 0;
    case 1: return static_cast<uint32_t>(x / 5 + y) % count;
    case 2: return static_cast<uint32_t>(x * 7 + y * 3 + 1) % count;
    // The modulus matters for 1-bit pictures, where index 2 becomes 0.
    default: return x < width / 2 ? 0 : (x % 2 == 0 ? 1 : 2) % count;
  }
}

// The colour that a channel of `bits` bits gives back for 8-bit channel c:
// stored as round(c * max / 255), read as round(v * 255 / max).
uint32_t throughChannel(uint32_t c, uint32_t mask) {
  // An empty mask gives channel 0.
  if (mask == 0) return 0;
  // maxValue is the mask shifted down to bit 0, e.g. 0x07E0 gives 63. For c = 128 and a maximum of
  // 31: stored = (7936 + 255) / 510 = 16, back = (8160 + 31) / 62 = 132.
  uint64_t maxValue = mask >> std::countr_zero(mask);
  uint64_t stored = (c * maxValue * 2 + 255) / 510;
  return static_cast<uint32_t>((stored * 510 + maxValue) / (2 * maxValue));
}

Rgb throughMasks(Rgb c, const std::array<uint32_t, 4>& masks) {
  // Splits c into its low three bytes in rgb's argument order, each passed through the mask in the
  // same position.
  return rgb(throughChannel(c & 0xFF, masks[0]), throughChannel((c >> 8) & 0xFF, masks[1]),
             throughChannel((c >> 16) & 0xFF, masks[2]));
}

std::vector<Rgb> distinctColors(size_t count) {
  // 37 is odd, so the first component alone differs across up to 256 entries; a shorter list is
  // always a prefix of a longer one, so tests can rebuild the expected table from its length.
  std::vector<Rgb> colors;
  for (uint32_t i = 0; i < count; ++i)
    colors.push_back(rgb((i * 37 + 11) & 0xFF, (i * 91 + 200) & 0xFF, (i * 53) & 0xFF));
  return colors;
}

struct RoundTripCase {
  const char* name;
  int bitsPerPixel;
  uint32_t headerSize;
  uint32_t compression;
  bool topDown;
  std::array<uint32_t, 4> masks;
  bool rleSkipZeros;
  int32_t width;
};

// k555 and k888 are the masks the reader must assume for 16- and 32-bit pixels without bitfields
// compression; they only set expected colours below.
constexpr std::array<uint32_t, 4> kNoMasks{};
constexpr std::array<uint32_t, 4> k555{0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<uint32_t, 4> k888{0xFF0000, 0x00FF00, 0x0000FF, 0};

// Widths are mostly odd, so rows of 1- and 4-bit pixels end mid-byte and need padding; widths of
// 600 and 520 make runs and deltas longer than one count byte of 255 can carry.
const RoundTripCase kRoundTripCases[] = {
    {"pal1", 1, 40, 0, false, kNoMasks, false, 13},
    {"pal1_top_down", 1, 40, 0, true, kNoMasks, false, 13},
    {"pal1_os2_core", 1, 12, 0, false, kNoMasks, false, 9},
    {"pal4", 4, 40, 0, false, kNoMasks, false, 13},
    {"pal4_v4_top_down", 4, 108, 0, true, kNoMasks, false, 11},
    {"pal4_os2_core", 4, 12, 0, false, kNoMasks, false, 7},
    {"pal8", 8, 40, 0, false, kNoMasks, false, 13},
    {"pal8_v5_top_down", 8, 124, 0, true, kNoMasks, false, 13},
    {"pal8_os2_core", 8, 12, 0, false, kNoMasks, false, 13},
    {"pal8_os2_short", 8, 16, 0, false, kNoMasks, false, 13},
    {"pal8_os2_short_top_down", 8, 16, 0, true, kNoMasks, false, 13},
    {"pal8_os2_long", 8, 64, 0, false, kNoMasks, false, 13},
    {"rle8", 8, 40, 1, false, kNoMasks, false, 13},
    {"rle8_skipping_zeros", 8, 40, 1, false, kNoMasks, true, 13},
    {"rle8_wide_runs_and_deltas", 8, 40, 1, false, kNoMasks, true, 600},
    {"rle8_v5", 8, 124, 1, false, kNoMasks, false, 13},
    {"rle8_os2_long", 8, 64, 1, false, kNoMasks, true, 13},
    {"rle4", 4, 40, 2, false, kNoMasks, false, 13},
    {"rle4_even_width", 4, 40, 2, false, kNoMasks, false, 12},
    {"rle4_skipping_zeros", 4, 40, 2, false, kNoMasks, true, 13},
    {"rle4_wide", 4, 108, 2, false, kNoMasks, true, 520},
    {"rgb16_555", 16, 40, 0, false, kNoMasks, false, 13},
    {"rgb16_555_top_down", 16, 40, 0, true, kNoMasks, false, 13},
    {"rgb16_565_bitfields", 16, 40, 3, false, {0xF800, 0x07E0, 0x001F, 0}, false, 13},
    {"rgb16_444_v4_bitfields", 16, 108, 3, true, {0x0F00, 0x00F0, 0x000F, 0xF000}, false, 13},
    {"rgb16_odd_masks", 16, 40, 3, false, {0x0007, 0xFF80, 0x0078, 0}, false, 13},
    {"rgb16_v5_ignores_masks_without_bitfields",
     16,
     124,
     0,
     false,
     {0xF800, 0x07E0, 0x001F, 0},
     false,
     5},
    {"rgb24", 24, 40, 0, false, kNoMasks, false, 13},
    {"rgb24_top_down", 24, 40, 0, true, kNoMasks, false, 13},
    {"rgb24_os2_core", 24, 12, 0, false, kNoMasks, false, 13},
    {"rgb24_v5", 24, 124, 0, false, kNoMasks, false, 13},
    {"rgb32", 32, 40, 0, false, kNoMasks, false, 13},
    {"rgb32_v5_ignores_masks_without_bitfields",
     32,
     124,
     0,
     false,
     {0xFF, 0xFF00, 0xFF0000, 0},
     false,
     5},
    {"rgb32_bitfields_bgr", 32, 40, 3, true, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, false, 13},
    {"rgb32_bitfields_high", 32, 40, 3, false, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, false, 13},
    {"rgb32_alphabitfields",
     32,
     40,
     6,
     false,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
     false,
     13},
    {"rgb32_10_10_10_v5",
     32,
     124,
     3,
     false,
     {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
     false,
     13},
    {"rgb32_h52", 32, 52, 3, false, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, false, 13},
    {"rgb32_h56_top_down", 32, 56, 3, true, {0x0000FF00, 0x00FF0000, 0xFF000000, 0xFF}, false, 13},
    {"rgb32_no_blue", 32, 40, 3, false, {0x00FF0000, 0x0000FF00, 0, 0}, false, 13},
};

class BmpRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(BmpRoundTrip, DecodesThePixelsItWasMadeFrom) {
  const RoundTripCase& c = GetParam();
  BmpSpec spec;
  spec.width = c.width;
  spec.height = 7;
  spec.bitsPerPixel = c.bitsPerPixel;
  spec.topDown = c.topDown;
  spec.headerSize = c.headerSize;
  spec.compression = c.compression;
  spec.masks = c.masks;
  spec.rleSkipZeros = c.rleSkipZeros;

  const bool palettised = c.bitsPerPixel <= 8;
  // True-colour pictures also draw from 16 distinct colours, so patternIndex's modulus works the
  // same at every depth.
  const uint32_t count = palettised ? 1u << c.bitsPerPixel : 16;
  const std::vector<Rgb> colors = distinctColors(count);
  if (palettised) spec.palette = colors;
  std::vector<uint32_t> indices;
  for (int32_t y = 0; y < spec.height; ++y)
    for (int32_t x = 0; x < spec.width; ++x)
      indices.push_back(patternIndex(x, y, spec.width, count));
  for (uint32_t i : indices) spec.pixels.push_back(palettised ? i : colors[i]);

  DecodedImage image = decode(makeBmp(spec));
  EXPECT_EQ(image.width, spec.width);
  EXPECT_EQ(image.height, spec.height);
  EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
  ASSERT_EQ(image.colors.size(), indices.size());

  // Palette entries and 24-bit colours come back exact; other depths go through the masks'
  // rounding, with the 555 or 888 defaults when compression is 0 even if the spec carries masks.
  std::array<uint32_t, 4> masks = c.masks;
  if (c.compression == 0 && c.bitsPerPixel == 16) masks = k555;
  if (c.compression == 0 && c.bitsPerPixel == 32) masks = k888;
  std::vector<uint32_t> expectedColors;
  for (uint32_t i : indices)
    expectedColors.push_back(palettised || c.bitsPerPixel == 24 ? colors[i]
                                                                : throughMasks(colors[i], masks));
  EXPECT_EQ(plainVector(image.colors), expectedColors);
  if (palettised) {
    EXPECT_EQ(image.palette, colors);
    EXPECT_EQ(std::vector<uint32_t>(image.indices.begin(), image.indices.end()), indices);
  } else {
    EXPECT_TRUE(image.palette.empty());
    EXPECT_TRUE(image.indices.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpRoundTrip, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string(info.param.name);
                         });

// One pixel stored as raw bytes, so the channel scaling rule shows on exact
// values: round(v * 255 / max).
struct ScalingCase {
  const char* name;
  int bitsPerPixel;
  uint32_t compression;
  std::array<uint32_t, 4> masks;
  uint32_t pixel;
  Rgb expected;
};

// Worked values: 3 of 31 is 3 * 255 / 31 = 24.7, rounded to 25; green 32 of 63 gives 129.5,
// rounded to 130; 10-bit 512 of 1023 gives 127.6, rounded to 128. 0x8000 sets only the unused top
// bit of a 555 pixel, the top byte of an uncompressed 32-bit pixel is dropped, and a one-bit
// channel reads 1 as 255.
const ScalingCase kScalingCases[] = {
    {"rgb16_white", 16, 0, kNoMasks, 0x7FFF, rgb(255, 255, 255)},
    {"rgb16_555_three_rounds_up", 16, 0, kNoMasks, 3 << 10 | 3 << 5 | 3, rgb(25, 25, 25)},
    {"rgb16_555_sixteen", 16, 0, kNoMasks, 16 << 10 | 1 << 5 | 30, rgb(132, 8, 247)},
    {"rgb16_top_bit_ignored", 16, 0, kNoMasks, 0x8000, rgb(0, 0, 0)},
    {"rgb16_565_green", 16, 3, {0xF800, 0x07E0, 0x001F, 0}, 32 << 5, rgb(0, 130, 0)},
    {"rgb32_8_bit_exact", 32, 0, kNoMasks, 0xFFAB12CD, rgb(0xAB, 0x12, 0xCD)},
    {"rgb32_10_bit",
     32,
     3,
     {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
     1023u << 20 | 512u << 10 | 1,
     rgb(255, 128, 0)},
    {"rgb32_one_bit_channel",
     32,
     3,
     {0x80000000, 0x7F000000, 0x00FFFFFF, 0},
     0x80FFFFFF,
     rgb(255, 0, 255)},
    {"rgb32_empty_mask_is_zero", 32, 3, {0, 0xFF00, 0xFF, 0}, 0xFFFFFFFF, rgb(0, 255, 255)},
};

class BmpChannelScaling : public testing::TestWithParam<ScalingCase> {};

TEST_P(BmpChannelScaling, RoundsToTheNearestEightBitValue) {
  // The test relies on the spec's default size being one pixel, which the size assertion checks;
  // putU32 writes four little-endian bytes, so a 16-bit pixel is the low two.
  const ScalingCase& c = GetParam();
  BmpSpec spec;
  spec.bitsPerPixel = c.bitsPerPixel;
  spec.compression = c.compression;
  spec.masks = c.masks;
  Bytes data;
  putU32(data, c.pixel);
  spec.pixelData = data;
  DecodedImage image = decode(makeBmp(spec));
  ASSERT_EQ(image.colors.size(), 1u);
  EXPECT_EQ(image.colors[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpChannelScaling, testing::ValuesIn(kScalingCases),
                         [](const testing::TestParamInfo<ScalingCase>& info) {
                           return std::string(info.param.name);
                         });

// How many colour table entries are read: the count field (0: all that the
// depth allows), never more than the depth allows nor than lie before the
// pixel data. Indices past the table keep their value and show black.
struct PaletteCase {
  const char* name;
  int bitsPerPixel;
  uint32_t headerSize;
  size_t entriesWritten;
  std::optional<uint32_t> colorsUsed;
  size_t expectedEntries;
};

// count_larger_than_depth writes 5 entries into a 1-bit file, of which only 2 are read;
// count_larger_than_file writes 6 of 256, so the pixel data begins after 6 entries. The OS/2 cases
// give no count, as those headers carry none.
const PaletteCase kPaletteCases[] = {
    {"count_zero_means_all", 4, 40, 16, 0, 16},
    {"count_smaller_than_table", 4, 40, 16, 3, 3},
    {"count_larger_than_depth", 1, 40, 5, 5, 2},
    {"count_larger_than_file", 8, 40, 6, 0, 6},
    {"huge_count", 8, 40, 6, 0x12341234, 6},
    {"one_entry_1_bit", 1, 40, 1, 1, 1},
    {"os2_core_table_cut_short", 4, 12, 5, std::nullopt, 5},
    {"os2_short_table_cut_short", 4, 16, 7, std::nullopt, 7},
};

class BmpPalette : public testing::TestWithParam<PaletteCase> {};

TEST_P(BmpPalette, ReadsTheEntriesThatTheHeaderAndFileAllow) {
  const PaletteCase& c = GetParam();
  BmpSpec spec;
  // One pixel per possible index, 2 for 1 bit up to 256 for 8, so every index past the read table
  // appears; it must keep its value and show black.
  spec.width = 1 << c.bitsPerPixel;
  spec.bitsPerPixel = c.bitsPerPixel;
  spec.headerSize = c.headerSize;
  spec.palette = distinctColors(c.entriesWritten);
  spec.colorsUsed = c.colorsUsed;
  for (int32_t x = 0; x < spec.width; ++x) spec.pixels.push_back(static_cast<uint32_t>(x));

  DecodedImage image = decode(makeBmp(spec));
  const std::vector<Rgb> table = distinctColors(c.expectedEntries);
  EXPECT_EQ(image.palette, table);
  ASSERT_EQ(image.colors.size(), static_cast<size_t>(spec.width));
  for (int32_t x = 0; x < spec.width; ++x) {
    EXPECT_EQ(image.indices[x], x) << "pixel " << x;
    EXPECT_EQ(image.colors[x], static_cast<size_t>(x) < table.size() ? table[x] : rgb(0, 0, 0))
        << "pixel " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpPalette, testing::ValuesIn(kPaletteCases),
                         [](const testing::TestParamInfo<PaletteCase>& info) {
                           return std::string(info.param.name);
                         });

void setU32(Bytes& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(BmpPixelOffset, PixelsAreReadFromTheOffsetInTheFileHeader) {
  BmpSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.bitsPerPixel = 8;
  spec.palette = distinctColors(4);
  spec.pixels = {0, 1, 2, 3, 2, 1};
  Bytes file = makeBmp(spec);
  // 3 x 2 8-bit rows pad to 4 bytes each, so the last 8 bytes are the pixels; 40 bytes inserted
  // before them, with the offset moved past them, show that the reader seeks to the offset and
  // does not read on right after the table.
  const size_t offset = file.size() - 8;
  file.insert(file.begin() + static_cast<long>(offset), 40, 0xEE);
  setU32(file, 10, static_cast<uint32_t>(offset + 40));
  DecodedImage image = decode(file);
  EXPECT_EQ(bytesOf(image.indices), (Bytes{0, 1, 2, 3, 2, 1}));
}

TEST(BmpPixelOffset, ColourTableOfATrueColourFileIsSkipped) {
  BmpSpec spec;
  spec.width = 2;
  spec.bitsPerPixel = 16;
  spec.compression = 3;
  spec.masks = {0xF800, 0x07E0, 0x001F, 0};
  // A 9-entry table in a 16-bit bitfields file must be skipped through the offset and not reported
  // as a palette.
  spec.palette = distinctColors(9);
  spec.pixels = {rgb(255, 0, 0), rgb(0, 255, 255)};
  DecodedImage image = decode(makeBmp(spec));
  EXPECT_EQ(plainVector(image.colors), (std::vector<uint32_t>{rgb(255, 0, 0), rgb(0, 255, 255)}));
  EXPECT_TRUE(image.palette.empty());
}

TEST(BmpPixelOffset, TheFileSizeFieldIsIgnored) {
  BmpSpec spec;
  spec.width = 2;
  spec.pixels = {rgb(1, 2, 3), rgb(4, 5, 6)};
  for (uint32_t fileSize : {0u, 1u, 0xFFFFFFFFu}) {
    Bytes file = makeBmp(spec);
    setU32(file, 2, fileSize);
    EXPECT_EQ(plainVector(decode(file).colors), spec.pixels) << fileSize;
  }
}

// Hand-written RLE streams on a 4 x 3 picture. Expected indices: rows from
// the top, '.' for a pixel the stream never wrote (index 0).
struct RleCase {
  const char* name;
  uint32_t compression;
  Bytes stream;
  const char* expected;
};

// Streams are bottom-up. In rle8_rows, 4 x index 1 fills the bottom row, 0 0 ends the line, 2 x 2
// and 2 x 3 fill the middle, then 4 x 5 the top, and 0 1 ends the picture. A delta 0 2 dx dy moves
// right and up, a literal with an odd byte count is followed by one pad byte, and an RLE4 run
// alternates its byte's two nibbles, 3 x 0x12 giving 1 2 1.
const RleCase kRleCases[] = {
    {"rle8_rows",
     1,
     {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1},
     "5555"
     "2233"
     "1111"},
    {"rle8_run_is_cut_at_the_row_end",
     1,
     {6, 1, 0, 0, 1, 2, 0, 1},
     "...."
     "2..."
     "1111"},
    {"rle8_literal_is_cut_at_the_row_end",
     1,
     {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6, 0, 1},
     "...."
     "6..."
     "1234"},
    {"rle8_literal_odd_length_padding",
     1,
     {0, 3, 7, 8, 9, 0, 1, 6, 0, 1},
     "...."
     "...."
     "7896"},
    {"rle8_delta",
     1,
     {0, 2, 1, 1, 2, 4, 0, 1},
     "...."
     ".44."
     "...."},
    {"rle8_delta_out_of_the_picture_ends_it",
     1,
     {1, 1, 0, 2, 0, 9, 1, 2},
     "...."
     "...."
     "1..."},
    {"rle8_delta_far_right_drops_pixels",
     1,
     {0, 2, 200, 0, 3, 7, 0, 0, 1, 3, 0, 1},
     "...."
     "3..."
     "...."},
    {"rle8_no_end_marker",
     1,
     {4, 1, 0, 0, 1, 2},
     "...."
     "2..."
     "1111"},
    {"rle8_stream_cut_in_a_pair",
     1,
     {4, 1, 0, 0, 1},
     "...."
     "...."
     "1111"},
    {"rle8_stream_cut_in_a_delta",
     1,
     {4, 1, 0, 2, 1},
     "...."
     "...."
     "1111"},
    {"rle8_stream_cut_in_a_literal",
     1,
     {0, 4, 1, 2},
     "...."
     "...."
     "12.."},
    {"rle8_rows_past_the_top_are_ignored",
     1,
     {0, 0, 0, 0, 0, 0, 0, 0, 4, 9, 0, 1},
     "...."
     "...."
     "...."},
    {"rle8_end_marker_stops_early",
     1,
     {2, 1, 0, 1, 4, 2},
     "...."
     "...."
     "11.."},
    {"rle8_empty_stream",
     1,
     {},
     "...."
     "...."
     "...."},
    {"rle4_run_alternates_nibbles",
     2,
     {3, 0x12, 0, 0, 4, 0x34, 0, 1},
     "...."
     "3434"
     "121."},
    {"rle4_literal_odd_count",
     2,
     {0, 3, 0x56, 0x70, 0, 0, 0, 0, 1, 0x90, 0, 1},
     "9..."
     "...."
     "567."},
    {"rle4_literal_padding_to_words",
     2,
     {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0xA0, 0, 1},
     "...."
     "A..."
     "1234"},
    {"rle4_run_cut_at_the_row_end",
     2,
     {9, 0xAB, 0, 0, 1, 0xC0, 0, 1},
     "...."
     "C..."
     "ABAB"},
    {"rle4_literal_cut_by_the_stream_end",
     2,
     {0, 6, 0x12},
     "...."
     "...."
     "12.."},
};

class BmpRle : public testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, DecodesAndClipsTheStream) {
  const RleCase& c = GetParam();
  BmpSpec spec;
  spec.width = 4;
  spec.height = 3;
  spec.bitsPerPixel = c.compression == 1 ? 8 : 4;
  spec.compression = c.compression;
  spec.palette = distinctColors(16);
  spec.pixelData = c.stream;
  // The 16-entry table covers every nibble value, so each colour below has a palette entry to
  // match.
  DecodedImage image = decode(makeBmp(spec));
  std::string shown;
  // One hex digit per index, in the decoded order that the expected strings give from the top row
  // down, with index 0 shown as '.'.
  for (uint8_t i : image.indices) shown += i == 0 ? '.' : "0123456789ABCDEF"[i & 15];
  EXPECT_EQ(shown, c.expected);
  for (size_t i = 0; i < image.colors.size(); ++i)
    EXPECT_EQ(image.colors[i], spec.palette[image.indices[i]]);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpRle, testing::ValuesIn(kRleCases),
                         [](const testing::TestParamInfo<RleCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(BmpRle, PixelsNotWrittenShowPaletteEntryZero) {
  BmpSpec spec;
  spec.width = 2;
  spec.bitsPerPixel = 8;
  spec.compression = 1;
  spec.palette = {rgb(9, 8, 7), rgb(1, 2, 3)};
  // The stream writes index 1 to the first pixel and ends, so the second keeps index 0 and shows
  // palette entry 0, not black.
  spec.pixelData = Bytes{1, 1, 0, 1};
  EXPECT_EQ(plainVector(decode(makeBmp(spec)).colors),
            (std::vector<uint32_t>{rgb(1, 2, 3), rgb(9, 8, 7)}));
}

TEST(BmpLoad, ReadsAFileFromDisk) {
  TempDir dir;
  BmpSpec spec;
  spec.width = 3;
  spec.bitsPerPixel = 4;
  spec.palette = distinctColors(16);
  spec.pixels = {15, 0, 7};
  // Written through TempDir, so the file is read back by path.
  writeFile(dir / "a.bmp", makeBmp(spec));
  DecodedImage image;
  ASSERT_EQ(loadBmpFile(dir / "a.bmp", image), BmpStatus::Ok);
  EXPECT_EQ(bytesOf(image.indices), (Bytes{15, 0, 7}));
}

TEST(BmpLoad, TellsAMissingFileFromABadOne) {
  TempDir dir;
  writeFile(dir / "text.bmp", std::string("not a bitmap"));
  writeFile(dir / "empty.bmp", Bytes{});
  // NotFound covers a missing file and a missing directory; a non-BMP text file, an empty file and
  // a directory path all give Invalid, and width preset to 77 shows that a failed load writes
  // nothing.
  struct {
    std::string path;
    BmpStatus expected;
  } cases[] = {
      {dir / "missing.bmp", BmpStatus::NotFound}, {dir / "nodir/missing.bmp", BmpStatus::NotFound},
      {dir / "text.bmp", BmpStatus::Invalid},     {dir / "empty.bmp", BmpStatus::Invalid},
      {dir.path(), BmpStatus::Invalid},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    image.width = 77;
    EXPECT_EQ(loadBmpFile(c.path, image), c.expected) << c.path;
    EXPECT_EQ(image.width, 77) << "a failed load leaves the image alone: " << c.path;
  }
}

}  // namespace
