// The row-by-row decoder and the decoder of indices alone against the
// whole-picture decoder: the same verdict and the same colours or indices for files of every depth,
// header, compression and row order, for damaged files, and for the public BMP suite when it is
// there; a sink that refuses the picture gets no rows; and loading from the disk through the file
// mapping gives what the reading loader gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "bmp_reader.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

class CollectRows : public BmpRowSink {
 public:
  explicit CollectRows(bool take = true) : take_(take) {}
  bool begin(int32_t width, int32_t height, int bitsPerPixel) override {
    ++begins;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bitsPerPixel;
    image.colors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000);
    rowsSeen.assign(static_cast<size_t>(height), 0);
    return take_;
  }
  void row(int32_t y, const uint32_t* colors) override {
    ++rowsSeen.at(static_cast<size_t>(y));
    std::copy_n(colors, image.width,
                image.colors.begin() + static_cast<ptrdiff_t>(y) * image.width);
  }
  DecodedImage image;
  std::vector<int> rowsSeen;
  int begins = 0;

 private:
  bool take_;
};

// Both decoders on one file: the same verdict, and when it decodes, every row
// once and the same size, depth and colours.
void expectSameDecoding(const Bytes& file, const std::string& what) {
  DecodedImage whole;
  const bool decoded = decodeBmp(file.data(), file.size(), whole);
  DecodedImage indices;
  ASSERT_EQ(decodeBmpIndices(file.data(), file.size(), indices), decoded) << what;
  if (decoded) {
    EXPECT_TRUE(indices.colors.empty()) << what;
    EXPECT_EQ(indices.width, whole.width) << what;
    EXPECT_EQ(indices.height, whole.height) << what;
    EXPECT_EQ(indices.bitsPerPixel, whole.bitsPerPixel) << what;
    EXPECT_EQ(indices.palette, whole.palette) << what;
    EXPECT_EQ(indices.indices, whole.indices) << what;
  }
  CollectRows rows;
  ASSERT_EQ(decodeBmpRows(file.data(), file.size(), rows), decoded) << what;
  if (!decoded) {
    EXPECT_EQ(rows.begins, 0) << what;
    return;
  }
  EXPECT_EQ(rows.begins, 1) << what;
  EXPECT_EQ(rows.image.width, whole.width) << what;
  EXPECT_EQ(rows.image.height, whole.height) << what;
  EXPECT_EQ(rows.image.bitsPerPixel, whole.bitsPerPixel) << what;
  EXPECT_EQ(rows.rowsSeen, std::vector<int>(static_cast<size_t>(whole.height), 1)) << what;
  EXPECT_EQ(rows.image.colors, whole.colors) << what;
}

std::vector<uint32_t> pixelsFor(const BmpSpec& spec, std::mt19937& random) {
  std::vector<uint32_t> pixels(static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height));
  for (uint32_t& p : pixels) {
    if (spec.bitsPerPixel <= 8) {
      // Now and then an index past the colour table.
      p = static_cast<uint32_t>(random() % (spec.palette.size() + 2)) &
          ((1u << spec.bitsPerPixel) - 1);
    } else {
      p = random() & 0xFFFFFF;
    }
  }
  return pixels;
}

TEST(BmpRows, GivesWhatTheWholePictureDecoderGives) {
  struct Kind {
    int bits;
    uint32_t header;
    uint32_t compression;
  };
  const Kind kinds[] = {{1, 40, 0},   {4, 40, 0},  {8, 40, 0}, {16, 40, 0}, {24, 40, 0},
                        {32, 40, 0},  {4, 40, 2},  {8, 40, 1}, {16, 40, 3}, {32, 40, 3},
                        {32, 56, 6},  {24, 12, 0}, {8, 12, 0}, {24, 64, 0}, {8, 108, 0},
                        {32, 124, 3}, {16, 52, 3}};
  std::mt19937 random(5);
  for (const Kind& kind : kinds) {
    for (const auto& [width, height] :
         {std::pair{1, 1}, std::pair{3, 2}, std::pair{17, 5}, std::pair{320, 3}}) {
      for (bool topDown : {false, true}) {
        if (topDown && (kind.compression == 1 || kind.compression == 2 || kind.header == 12))
          continue;
        BmpSpec spec;
        spec.width = width;
        spec.height = height;
        spec.bitsPerPixel = kind.bits;
        spec.headerSize = kind.header;
        spec.compression = kind.compression;
        spec.topDown = topDown;
        if (kind.bits <= 8) {
          const size_t entries = (size_t{1} << kind.bits) - (kind.bits == 1 ? 0 : 1);
          for (size_t i = 0; i < entries; ++i)
            spec.palette.push_back(rgb(i * 7 & 0xFF, i * 13 & 0xFF, i * 29 & 0xFF));
        }
        if (kind.compression == 3 || kind.compression == 6)
          spec.masks = kind.bits == 16 ? std::array<uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                                       : std::array<uint32_t, 4>{0x3FF00000, 0x000FFC00, 0x000003FF,
                                                                 0xC0000000};
        spec.rleSkipZeros = kind.compression == 1 && width == 17;
        spec.pixels = pixelsFor(spec, random);
        const Bytes file = makeBmp(spec);
        const std::string what = std::to_string(kind.bits) + " bits, header " +
                                 std::to_string(kind.header) + ", compression " +
                                 std::to_string(kind.compression) + ", " + std::to_string(width) +
                                 "x" + std::to_string(height) + (topDown ? " top-down" : "");
        expectSameDecoding(file, what);
        // Cut short anywhere: both refuse it, or both give the same picture.
        for (size_t cut : {size_t{10}, size_t{60}, file.size() / 2, file.size() - 1})
          expectSameDecoding(Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(
                                                                    std::min(cut, file.size()))),
                             what + " cut to " + std::to_string(cut));
      }
    }
  }
}

TEST(BmpRows, RefusedPictureGetsNoRows) {
  BmpSpec spec;
  spec.width = 4;
  spec.height = 3;
  spec.pixels.assign(12, rgb(1, 2, 3));
  const Bytes file = makeBmp(spec);
  CollectRows rows(false);
  EXPECT_TRUE(decodeBmpRows(file.data(), file.size(), rows));
  EXPECT_EQ(rows.begins, 1);
  EXPECT_EQ(rows.rowsSeen, std::vector<int>(3, 0));
}

TEST(BmpRows, PublicSuiteGivesWhatTheWholePictureDecoderGives) {
  const fs::path suite = fs::path(TARNWICK_TESTDATA_DIR) / "bmpsuite";
  if (!fs::exists(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(suite)) {
    if (entry.path().extension() != ".bmp") continue;
    expectSameDecoding(readFile(entry.path().string()), entry.path().string());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// Loading from the disk: the same verdict from both loaders, and the same
// colours, for a picture, a damaged one, an empty file, a folder and a name
// that does not exist.
TEST(BmpRowsFromFile, GiveWhatLoadBmpFileGives) {
  TempDir dir;
  BmpSpec spec;
  spec.width = 5;
  spec.height = 4;
  for (uint32_t i = 0; i < 20; ++i) spec.pixels.push_back(rgb(i * 9, 255 - i, i * 3));
  const Bytes picture = makeBmp(spec);
  writeFile(dir / "picture.bmp", picture);
  writeFile(dir / "cut.bmp", Bytes(picture.begin(), picture.begin() + 40));
  writeFile(dir / "empty.bmp", Bytes{});
  fs::create_directory(dir / "folder.bmp");
  for (const char* name : {"picture.bmp", "cut.bmp", "empty.bmp", "folder.bmp", "missing.bmp"}) {
    const std::string path = dir / name;
    DecodedImage whole;
    CollectRows rows;
    const BmpStatus expected = loadBmpFile(path, whole);
    ASSERT_EQ(loadBmpFileRows(path, rows), expected) << name;
    DecodedImage indices;
    ASSERT_EQ(loadBmpFileIndices(path, indices), expected) << name;
    if (expected == BmpStatus::Ok) {
      EXPECT_EQ(rows.image.colors, whole.colors) << name;
    }
  }
}

}  // namespace
