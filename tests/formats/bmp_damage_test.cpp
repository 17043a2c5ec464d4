// The BMP reader on damaged files: every prefix of small valid files, header
// fields set to values that must be refused, sizes at and past the pixel
// limit, and streams of random RLE codes and header bytes. Each file is copied
// into a buffer of exactly its own size, so the sanitizer build catches any
// read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_reader.h"
#include "fixtures.h"

namespace {

bool decodes(const Bytes& file, DecodedImage& image) {
  // The copy's heap block holds just the file, whereas the caller's vector may have capacity
  // beyond its size that would keep an overread inside allocated memory.
  Bytes exact(file.begin(), file.end());
  return decodeBmp(exact.data(), exact.size(), image);
}

bool decodes(const Bytes& file) {
  // For cases that only check acceptance; the decoded image is discarded.
  DecodedImage image;
  return decodes(file, image);
}

// Whatever a decode gives must hang together.
void expectConsistent(const DecodedImage& image) {
  // Width and height are multiplied as size_t, so a large width times height does not overflow
  // int.
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  EXPECT_GT(image.width, 0);
  EXPECT_GT(image.height, 0);
  EXPECT_EQ(image.colors.size(), pixels);
  // For depths up to 8, each colour must equal its index's palette entry, or 0 when the index lies
  // past the palette; deeper images must carry no indices at all.
  if (image.bitsPerPixel <= 8) {
    ASSERT_EQ(image.indices.size(), pixels);
    for (size_t i = 0; i < pixels; ++i) {
      uint8_t index = image.indices[i];
      EXPECT_EQ(image.colors[i], index < image.palette.size() ? image.palette[index] : 0u);
    }
  } else {
    EXPECT_TRUE(image.indices.empty());
  }
}

BmpSpec pictureSpec(int bitsPerPixel, int32_t width, int32_t height, uint32_t headerSize = 40,
                    uint32_t compression = 0) {
  // Compression 3 gets 565 masks, or for 32 bits one mask on each of the upper three bytes. Pixels
  // follow (i / 3) * 5 + i % 3 modulo the table size, so neighbours mostly differ; e.g. i = 4
  // gives 1 * 5 + 1 = 6.
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = bitsPerPixel;
  spec.headerSize = headerSize;
  spec.compression = compression;
  if (compression == 3) spec.masks = {0xF800, 0x07E0, 0x001F, 0};
  if (compression == 3 && bitsPerPixel == 32) spec.masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0};
  // A full table of 2 to the bits entries for palette depths; 0 marks true colour, which switches
  // the modulus below to 256 and turns each index into a colour.
  const uint32_t count = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
  for (uint32_t i = 0; i < count; ++i) spec.palette.push_back(rgb(i * 3, 255 - i, i * 7));
  for (int32_t i = 0; i < width * height; ++i) {
    uint32_t index = static_cast<uint32_t>((i / 3) * 5 + i % 3) % (count ? count : 256);
    spec.pixels.push_back(count ? index : rgb(index, 255 - index, index * 9));
  }
  return spec;
}

// Uncompressed files without row padding: every byte belongs to the picture,
// so every shorter prefix is refused.
const BmpSpec kPlainFiles[] = {
    pictureSpec(1, 32, 3),        pictureSpec(4, 8, 3, 108), pictureSpec(8, 4, 3),
    pictureSpec(8, 4, 3, 12),     pictureSpec(8, 4, 3, 16),  pictureSpec(16, 2, 3, 40, 3),
    pictureSpec(16, 2, 3, 56, 3), pictureSpec(24, 4, 3),     pictureSpec(32, 1, 3, 124, 3),
};

TEST(BmpTruncated, EveryPrefixOfAnUncompressedFileIsRefused) {
  // The whole file must decode first, so a refused prefix is due to the cut and not to the spec;
  // then each length from 0 to size - 1 must fail.
  for (const BmpSpec& spec : kPlainFiles) {
    const Bytes file = makeBmp(spec);
    ASSERT_TRUE(decodes(file)) << spec.bitsPerPixel << " bits, header " << spec.headerSize;
    for (size_t length = 0; length < file.size(); ++length)
      EXPECT_FALSE(decodes(Bytes(file.begin(), file.begin() + static_cast<long>(length))))
          << spec.bitsPerPixel << " bits, header " << spec.headerSize << ", " << length << " bytes";
  }
}

TEST(BmpTruncated, OnlyTheLastRowsPaddingMayBeMissing) {
  // Three 8-bit pixels per row are padded to 4 bytes, so dropping the final byte removes only the
  // last stored row's padding and must decode the same colours, while dropping two bytes cuts a
  // pixel and must fail.
  const Bytes file = makeBmp(pictureSpec(8, 3, 2));
  DecodedImage full, cut;
  ASSERT_TRUE(decodes(file, full));
  ASSERT_TRUE(decodes(Bytes(file.begin(), file.end() - 1), cut));
  EXPECT_EQ(cut.colors, full.colors);
  EXPECT_FALSE(decodes(Bytes(file.begin(), file.end() - 2)));
}

TEST(BmpTruncated, AnRleFileCutShortKeepsWhatItDrew) {
  // Pixels the cut stream never reached read as index 0, so each pixel must be either the full
  // decode's index or 0.
  for (uint32_t compression : {1u, 2u}) {
    BmpSpec spec = pictureSpec(compression == 1 ? 8 : 4, 9, 4, 40, compression);
    spec.rleSkipZeros = true;
    const Bytes file = makeBmp(spec);
    // Only the low two bytes of the offset field are read, which is enough for these small files.
    const size_t pixelOffset = file[10] | file[11] << 8;
    DecodedImage full;
    ASSERT_TRUE(decodes(file, full));
    for (size_t length = 0; length < file.size(); ++length) {
      DecodedImage cut;
      const bool ok = decodes(Bytes(file.begin(), file.begin() + static_cast<long>(length)), cut);
      // Any prefix shorter than the pixel offset must fail; from the offset on it must succeed,
      // even with no pixel bytes at all.
      ASSERT_EQ(ok, length >= pixelOffset)
          << "compression " << compression << ", " << length << " bytes";
      if (!ok) continue;
      expectConsistent(cut);
      for (size_t i = 0; i < full.indices.size(); ++i)
        EXPECT_TRUE(cut.indices[i] == full.indices[i] || cut.indices[i] == 0)
            << "compression " << compression << ", " << length << " bytes, pixel " << i;
    }
  }
}

void putField(Bytes& file, size_t at, size_t size, uint32_t value) {
  // Writes value little-endian into size bytes; vector::at throws when the field lies past the end
  // instead of writing outside the file.
  for (size_t i = 0; i < size; ++i) file.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// A field of a valid file set to a value that must be refused, and the reason
// the reader gives, which shows that this field and no other caused it.
struct BadField {
  const char* name;
  BmpSpec spec;
  size_t at;  // file offset of the field
  size_t size;
  uint32_t value;
  const char* reason;  // the refusal reason it must give
};

// Offsets count from the file start: the 14-byte file header comes first, so the info header's
// size field sits at 14 and its width at 18.
constexpr size_t kOffsetField = 10;
constexpr size_t kHeaderSizeField = 14;
constexpr size_t kWidthField = 18;
constexpr size_t kHeightField = 22;
constexpr size_t kDepthField = 28;
constexpr size_t kCompressionField = 30;
// The same fields in the 12-byte OS/2 header.
constexpr size_t kCoreWidthField = 18;
// The OS/2 1.x header keeps 16-bit width and height, so its height sits at 20 and its depth at 24,
// not 22 and 28.
constexpr size_t kCoreHeightField = 20;
constexpr size_t kCoreDepthField = 24;

// Small valid files the bad-field cases start from: 40-byte palettised, RLE8, RLE4 and 24-bit
// files, the 12-byte OS/2 1.x header and the 64-byte header of kOs2Long.
const BmpSpec kPal8 = pictureSpec(8, 4, 3);
const BmpSpec kRle8 = pictureSpec(8, 4, 3, 40, 1);
const BmpSpec kRle4 = pictureSpec(4, 4, 3, 40, 2);
const BmpSpec kRgb24 = pictureSpec(24, 4, 3);
const BmpSpec kCore = pictureSpec(8, 4, 3, 12);
const BmpSpec kOs2Long = pictureSpec(8, 4, 3, 64);

// In offset_leaves_too_few_rows, the pixel data starts one byte past 14 + 40 + 256 * 4, leaving
// one byte fewer than 3 rows of 4 bytes need. In rle_pixel_limit, a width of 2 to the 23 on 3 rows
// asks for 24 Mi pixels, past the 16 Mi limit, although the stream is short.
const BadField kBadFields[] = {
    {"signature_ba", kPal8, 0, 2, 'B' | 'A' << 8, "not a BMP signature"},
    {"signature_mb", kPal8, 0, 2, 'M' | 'B' << 8, "not a BMP signature"},
    {"signature_lower_case", kPal8, 0, 2, 'b' | 'm' << 8, "not a BMP signature"},
    {"header_size_0", kPal8, kHeaderSizeField, 4, 0, "unknown header size"},
    {"header_size_11", kPal8, kHeaderSizeField, 4, 11, "unknown header size"},
    {"header_size_13", kPal8, kHeaderSizeField, 4, 13, "unknown header size"},
    {"header_size_39", kPal8, kHeaderSizeField, 4, 39, "unknown header size"},
    {"header_size_41", kPal8, kHeaderSizeField, 4, 41, "unknown header size"},
    {"header_size_66", kPal8, kHeaderSizeField, 4, 66, "unknown header size"},
    {"header_size_128", kPal8, kHeaderSizeField, 4, 128, "unknown header size"},
    {"header_size_huge", kPal8, kHeaderSizeField, 4, 0xFFFFFFFF, "unknown header size"},
    {"header_longer_than_file", kRgb24, kHeaderSizeField, 4, 124, "header longer than the file"},
    {"width_0", kPal8, kWidthField, 4, 0, "width not positive"},
    {"width_negative", kPal8, kWidthField, 4, static_cast<uint32_t>(-4), "width not positive"},
    {"width_most_negative", kPal8, kWidthField, 4, 0x80000000, "width not positive"},
    {"height_0", kPal8, kHeightField, 4, 0, "height 0"},
    {"height_most_negative", kPal8, kHeightField, 4, 0x80000000, "more than 16 Mi pixels"},
    {"width_largest", kPal8, kWidthField, 4, 0x7FFFFFFF, "more than 16 Mi pixels"},
    {"height_largest", kPal8, kHeightField, 4, 0x7FFFFFFF, "more than 16 Mi pixels"},
    {"width_past_the_file", kPal8, kWidthField, 4, 5, "rows past the end of the file"},
    {"height_past_the_file", kPal8, kHeightField, 4, 4, "rows past the end of the file"},
    {"rle_pixel_limit", kRle8, kWidthField, 4, 1 << 23, "more than 16 Mi pixels"},
    {"depth_0", kPal8, kDepthField, 2, 0, "unsupported bits per pixel"},
    {"depth_2", kPal8, kDepthField, 2, 2, "unsupported bits per pixel"},
    {"depth_3", kPal8, kDepthField, 2, 3, "unsupported bits per pixel"},
    {"depth_64", kPal8, kDepthField, 2, 64, "unsupported bits per pixel"},
    {"depth_30000", kPal8, kDepthField, 2, 30000, "unsupported bits per pixel"},
    {"compression_jpeg", kRgb24, kCompressionField, 4, 4, "unsupported compression"},
    {"compression_png", kRgb24, kCompressionField, 4, 5, "unsupported compression"},
    {"compression_unknown", kPal8, kCompressionField, 4, 7, "unsupported compression"},
    {"compression_huge", kPal8, kCompressionField, 4, 0xFFFFFFFF, "unsupported compression"},
    {"rle8_on_4_bits", kRle4, kCompressionField, 4, 1, "RLE8 on other than 8 bits per pixel"},
    {"rle4_on_8_bits", kRle8, kCompressionField, 4, 2, "RLE4 on other than 4 bits per pixel"},
    {"rle8_on_24_bits", kRgb24, kCompressionField, 4, 1, "RLE8 on other than 8 bits per pixel"},
    {"bitfields_on_8_bits", kPal8, kCompressionField, 4, 3,
     "bitfields on other than 16 or 32 bits per pixel"},
    {"bitfields_on_24_bits", kRgb24, kCompressionField, 4, 3,
     "bitfields on other than 16 or 32 bits per pixel"},
    {"os2_huffman", kOs2Long, kCompressionField, 4, 3, "OS/2 Huffman or RLE24 compression"},
    {"os2_rle24", kOs2Long, kCompressionField, 4, 4, "OS/2 Huffman or RLE24 compression"},
    {"rle8_top_down", kRle8, kHeightField, 4, static_cast<uint32_t>(-3),
     "RLE rows stored top-down"},
    {"rle4_top_down", kRle4, kHeightField, 4, static_cast<uint32_t>(-3),
     "RLE rows stored top-down"},
    {"offset_past_the_end", kRle8, kOffsetField, 4, 100000, "pixel data past the end of the file"},
    {"offset_huge", kPal8, kOffsetField, 4, 0xFFFFFFFF, "pixel data past the end of the file"},
    {"offset_0", kPal8, kOffsetField, 4, 0, "pixel data inside the headers"},
    {"offset_in_the_header", kPal8, kOffsetField, 4, 53, "pixel data inside the headers"},
    {"offset_leaves_too_few_rows", kPal8, kOffsetField, 4, 14 + 40 + 256 * 4 + 1,
     "rows past the end of the file"},
    {"core_width_0", kCore, kCoreWidthField, 2, 0, "width not positive"},
    {"core_height_0", kCore, kCoreHeightField, 2, 0, "height 0"},
    {"core_depth_16", kCore, kCoreDepthField, 2, 16,
     "16 or 32 bits per pixel in an OS/2 1.x header"},
};

class BmpBadField : public testing::TestWithParam<BadField> {};

TEST_P(BmpBadField, IsRefused) {
  const BadField& c = GetParam();
  Bytes file = makeBmp(c.spec);
  // The unpatched spec must decode, so the refusal comes from the one patched field; width preset
  // to 5 shows that a refusal writes nothing into the image.
  ASSERT_TRUE(decodes(file));
  putField(file, c.at, c.size, c.value);
  DecodedImage image;
  image.width = 5;
  EXPECT_FALSE(decodes(file, image));
  EXPECT_STREQ(bmpFailureReason(), c.reason) << "the field at " << c.at << " caused the refusal";
  EXPECT_EQ(image.width, 5) << "a refused file leaves the image alone";

  // The row by row decoder refuses the same file for the same reason.
  struct NoRows : BmpRowSink {
    // Accepts any size and drops the rows, so the row decoder's answer depends only on its own
    // checks.
    bool begin(int32_t, int32_t, int) override { return true; }
    void row(int32_t, const uint32_t*) override {}
  } sink;
  // Copied into an exact-size buffer again, for the same sanitizer check as decodes.
  const Bytes exact(file.begin(), file.end());
  EXPECT_FALSE(decodeBmpRows(exact.data(), exact.size(), sink));
  EXPECT_STREQ(bmpFailureReason(), c.reason) << "rows: the field at " << c.at;
}

// Each case is named by its name field, e.g. Bmp/BmpBadField.IsRefused/depth_2.
INSTANTIATE_TEST_SUITE_P(Bmp, BmpBadField, testing::ValuesIn(kBadFields),
                         [](const testing::TestParamInfo<BadField>& info) {
                           return std::string(info.param.name);
                         });

TEST(BmpOddFields, PlanesAndTheImageSizeFieldAreNotChecked) {
  // Planes at 26 set to 0 or 7, and the fields at 34 and 38 set to extreme values, must all still
  // decode.
  for (auto [at, value] :
       {std::pair<size_t, uint32_t>{26, 0}, {26, 7}, {34, 0xFFFFFFFF}, {38, 0x7FFFFFFF}}) {
    Bytes file = makeBmp(kPal8);
    putField(file, at, at == 26 ? 2 : 4, value);
    EXPECT_TRUE(decodes(file)) << "field at " << at;
  }
}

TEST(BmpPixelLimit, SixteenMegapixelsAreAcceptedAndOneRowMoreIsNot) {
  // The stream 0, 1 ends the picture at once, so the file stays tiny however tall it is; 4096 rows
  // of 4096 are exactly 16 Mi pixels and decode, one row more goes past the limit.
  BmpSpec spec = pictureSpec(8, 4096, 1, 40, 1);
  spec.pixelData = Bytes{0, 1};
  spec.height = 4096;
  DecodedImage image;
  ASSERT_TRUE(decodes(makeBmp(spec), image));
  EXPECT_EQ(image.indices.size(), size_t{4096} * 4096);
  spec.height = 4097;
  EXPECT_FALSE(decodes(makeBmp(spec)));
}

// A small deterministic generator for the random streams below.
class Lcg {
 public:
  // The state wraps modulo 2 to the 32 through uint32_t arithmetic; dropping the low 8 bits, which
  // repeat with short periods in such generators, happens before the remainder, and bound must not
  // be 0.
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  uint32_t state_;
};

TEST(BmpRandomRle, StreamsOfRandomCodesStayInsideThePicture) {
  // The fixed seed makes every run feed the same streams, so a failing round number can be
  // reproduced.
  Lcg random(12345);
  for (uint32_t compression : {1u, 2u}) {
    BmpSpec spec = pictureSpec(compression == 1 ? 8 : 4, 7, 5, 40, compression);
    // The table is cut to 200 or 12 entries, so random indices past it occur and must show colour
    // 0.
    spec.palette.resize(compression == 1 ? 200 : 12);
    for (int round = 0; round < 3000; ++round) {
      Bytes stream;
      // Each round sends 0 to 47 random bytes as the pixel data; since the offset lies inside the
      // file, every decode must succeed whatever the stream holds.
      const uint32_t length = random.next(48);
      for (uint32_t i = 0; i < length; ++i) {
        // Mostly the escape codes and small counts, some bytes of any value.
        const uint32_t kind = random.next(4);
        stream.push_back(static_cast<uint8_t>(kind == 0   ? random.next(3)
                                              : kind == 1 ? random.next(12)
                                                          : random.next(256)));
      }
      spec.pixelData = stream;
      DecodedImage image;
      ASSERT_TRUE(decodes(makeBmp(spec), image)) << "round " << round;
      expectConsistent(image);
    }
  }
}

// Any decode may fail, but a success must still pass expectConsistent, and the sanitizer catches
// any read past the end.
TEST(BmpRandomHeader, EveryHeaderByteSetToOddValuesNeverBreaksTheReader) {
  const BmpSpec specs[] = {
      kPal8,
      kRle8,
      kRle4,
      kCore,
      kOs2Long,
      pictureSpec(16, 3, 2, 40, 3),
      pictureSpec(32, 2, 2, 124, 3),
      pictureSpec(16, 3, 2, 16),
  };
  for (const BmpSpec& spec : specs) {
    const Bytes file = makeBmp(spec);
    // The header plus 16 more bytes reaches the masks or the first colour table entries after it;
    // min keeps the range inside small files.
    const size_t headerEnd = std::min<size_t>(file.size(), 14 + spec.headerSize + 16);
    for (size_t at = 0; at < headerEnd; ++at) {
      for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
        Bytes damaged = file;
        damaged[at] = value;
        DecodedImage image;
        if (decodes(damaged, image)) expectConsistent(image);
      }
    }
  }
}

}  // namespace
