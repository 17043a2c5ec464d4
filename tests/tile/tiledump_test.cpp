// tiledump end to end: usage and messages, the bitmaps it writes, the round
// trip through tilegen and tilegen2 at every image width, and inputs it
// refuses without creating anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bmp_reader.h"
#include "byte_buffer.h"
#include "fixtures.h"
#include "image_loader.h"
#include "index_image.h"
#include "palette.h"
#include "picture_file.h"
#include "picture_grid.h"
#include "system_features.h"
#include "tilegen_main.h"
#include "tool_run.h"

namespace {

const std::string kUsage =
    "Usage: tiledump <your picture.bin> <mspaint.pal> <new out.bmp or out.png>\n\n"
    "Press ENTER to exit...";
const std::string kPictureMessage = "ERR! load from your pict file\n";
const std::string kPaletteMessage = "ERR! load from your pal file\n";
const std::string kOutputMessage = "ERR! generate your output file\n";

std::vector<uint8_t> randomIndices(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> indices(count);
  for (uint8_t& index : indices) index = static_cast<uint8_t>(random() % 16);
  return indices;
}

// A picture file of stored width `stored` holding `indices`, rows from the top.
Bytes pictureFile(uint32_t stored, const std::vector<uint8_t>& indices) {
  Bytes file;
  putU32(file, stored);
  Bytes rows(indices.size() / 2, 0);
  for (size_t pixel = 0; pixel < indices.size(); ++pixel) {
    size_t group = pixel / 16, h = (pixel % 16) / 8, j = pixel % 8;
    for (int p = 0; p < 4; ++p)
      if (indices[pixel] >> p & 1) rows[group * 8 + 2 * p + h] |= static_cast<uint8_t>(0x80 >> j);
  }
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

// The picture file that tilegen (TopLeft) or tilegen2 (TopMiddle) writes for
// `image`: the generators' own encoding at the placement's column offset.
Bytes encoded(const IndexImage& image, PicturePlacement placement) {
  std::vector<uint8_t> buffer(kPictureFileBufferSize);
  ByteBuffer out = makeByteBuffer(buffer.data(), kPictureFileBufferSize);
  if (!encodePicture(image, pictureColumnOffset(placement, image.width), out)) return {};
  return Bytes(buffer.begin(), buffer.begin() + out.position);
}

class Tiledump : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "p.pal", makeRiffPalette(testPaletteColors())); }

  ToolResult dump(const std::string& picture, const std::string& output) {
    return runTool("tiledump", {picture, dir / "p.pal", output});
  }

  void expectFailure(const ToolResult& result, const std::string& message) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message);
  }

  // Dumps `picture` to `output` and reads the colours back with the
  // platform's decoders: they must be the palette colours of the picture's
  // indices, all stored columns and every row.
  void expectDumpShows(const std::string& picture, const std::string& output) {
    ToolResult result = dump(picture, output);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, output + "\n");
    EXPECT_EQ(result.err, "");
    PictureGrid expected = readPicture(readFile(picture));
    DecodedImage image;
    const bool png = output.size() > 4 && output.substr(output.size() - 4) != ".bmp";
    ASSERT_TRUE(png ? loadImage(output, image) : loadBmpFile(output, image) == BmpStatus::Ok);
    ASSERT_EQ(image.width, static_cast<int32_t>(expected.width));
    ASSERT_EQ(image.height, static_cast<int32_t>(expected.rows));
    const std::vector<Rgb> colors = testPaletteColors();
    for (size_t i = 0; i < expected.indices.size(); ++i)
      ASSERT_EQ(image.colors[i] & 0xFFFFFF, colors[expected.indices[i]]) << "pixel " << i;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Tiledump, TooFewArgumentsShowTheUsageAndTouchNothing) {
  writeFile(dir / "pic.bin", pictureFile(16, std::vector<uint8_t>(16, 1)));
  for (size_t count = 0; count < 3; ++count) {
    std::vector<std::string> args = {"pic.bin", "p.pal", "out.bmp"};
    args.resize(count);
    ToolResult result = runTool("tiledump", args, dir.path());
    EXPECT_EQ(result.exitCode, 1) << count;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsage);
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"p.pal", "pic.bin"}));

  ToolResult help = runTool("tiledump", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out,
            "Usage: tiledump <your picture.bin> <mspaint.pal> <new out.bmp or out.png>\n");
  ToolResult version = runTool("tiledump", {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tiledump (Tarnwick) ", 0), 0u) << version.out;
}

TEST_F(Tiledump, BitmapLayout) {
  // One row of a 16-column picture: index 5 in column 0, 15 in column 15.
  std::vector<uint8_t> indices(16, 0);
  indices[0] = 5;
  indices[15] = 15;
  writeFile(dir / "pic.bin", pictureFile(16, indices));
  ToolResult result = dump(dir / "pic.bin", dir / "out.bmp");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Bytes bmp = readFile(dir / "out.bmp");
  ASSERT_EQ(bmp.size(), 118u + 8);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[10], 118);
  EXPECT_EQ(bmp[18], 16);  // width
  EXPECT_EQ(bmp[22], 1);   // height, rows bottom-up
  EXPECT_EQ(bmp[28], 4);   // bits per pixel
  EXPECT_EQ(bmp[30], 0);   // no compression
  const std::vector<Rgb> colors = testPaletteColors();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bmp[54 + 4 * i], (colors[i] >> 16) & 0xFF);  // blue
    EXPECT_EQ(bmp[55 + 4 * i], (colors[i] >> 8) & 0xFF);   // green
    EXPECT_EQ(bmp[56 + 4 * i], colors[i] & 0xFF);          // red
  }
  EXPECT_EQ(Bytes(bmp.begin() + 118, bmp.end()), (Bytes{0x50, 0, 0, 0, 0, 0, 0, 0x0F}));
}

TEST_F(Tiledump, EveryWidthComesBackByteForByteThroughTilegenAndTilegen2) {
  // Small heights at every width, both placements; the output alternates
  // between BMP and PNG. The pictures are made, and most of them rebuilt, by
  // the generators' own loading and encoding in this process; for every
  // eighth width the generators themselves rebuild them (the tall cases below
  // run the generators throughout). tiledump itself always runs. Where a
  // program start is dear the tools run at every kSweepStride-th step and
  // the last width.
  int checked = 0;
  for (int32_t width = 1; width <= 320; ++width) {
    const int32_t height = 1 + width % 3;
    IndexImage image;
    ASSERT_TRUE(image.allocate(width, height));
    const std::vector<uint8_t> indices = randomIndices(size_t(width) * height, width);
    std::copy(indices.begin(), indices.end(), image.pixels.data);
    for (const PicturePlacement placement :
         {PicturePlacement::TopLeft, PicturePlacement::TopMiddle}) {
      // A width of whole groups gives the same picture from both tools.
      if (placement == PicturePlacement::TopMiddle && width % 16 == 0) continue;
      const std::string tool = placement == PicturePlacement::TopLeft ? "tilegen" : "tilegen2";
      SCOPED_TRACE(tool + " width " + std::to_string(width));
      const Bytes picture = encoded(image, placement);
      if (checked++ % kSweepStride != 0 && width != 320) continue;
      writeFile(dir / "pic.bin", picture);

      const bool png = (width + (placement == PicturePlacement::TopLeft)) % 2 == 1;
      const std::string dumped = dir / (png ? "out.png" : "out.bmp");
      ToolResult result = dump(dir / "pic.bin", dumped);
      ASSERT_EQ(result.exitCode, 0) << result.err;
      ASSERT_EQ(result.out, dumped + "\n");
      if (width % 8 == 1) {
        ASSERT_EQ(runTool(tool, {dir / "again.bin", dumped, dir / "p.pal"}).out, "OK\n");
        ASSERT_EQ(readFile(dir / "again.bin"), picture);
      } else {
        IndexImage again;
        ASSERT_TRUE(loadPalette(dir / "p.pal", again.palette));
        ASSERT_TRUE(loadIndexImage(dumped, again));
        ASSERT_EQ(encoded(again, placement), picture);
      }
    }
  }
  EXPECT_EQ(checked, 620);
}

TEST_F(Tiledump, TallestPicturesComeBackByteForByte) {
  // The image limit of 1000 rows, and the 102400-byte picture limit of the
  // generators at 320 and 200 pixels wide.
  const std::pair<int32_t, int32_t> sizes[] = {{16, 1000}, {17, 1000}, {320, 639}, {200, 984}};
  for (const auto& [width, height] : sizes) {
    writeFile(dir / "img.bmp",
              makeIndexedBmp24(width, height, randomIndices(size_t(width) * height, height),
                               testPaletteColors()));
    for (const std::string tool : {"tilegen", "tilegen2"}) {
      ASSERT_EQ(runTool(tool, {dir / "pic.bin", dir / "img.bmp", dir / "p.pal"}).out, "OK\n");
      for (const std::string name : {"out.bmp", "out.PNG"}) {
        SCOPED_TRACE(tool + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                     name);
        ASSERT_EQ(dump(dir / "pic.bin", dir / name).exitCode, 0);
        ASSERT_EQ(runTool(tool, {dir / "again.bin", dir / name, dir / "p.pal"}).out, "OK\n");
        EXPECT_EQ(readFile(dir / "again.bin"), readFile(dir / "pic.bin"));
      }
    }
  }
}

TEST_F(Tiledump, PicturesTheGeneratorsCannotMakeAreShownWhole) {
  // Wider than an image may be (1024 columns) and taller (12799 rows): every
  // stored column and row is written, whatever the index of the pixel.
  const std::pair<uint32_t, uint32_t> sizes[] = {{1024, 99}, {16, 12799}, {336, 3}};
  for (const auto& [stored, rows] : sizes) {
    writeFile(dir / "pic.bin", pictureFile(stored, randomIndices(size_t(stored) * rows, rows)));
    SCOPED_TRACE(std::to_string(stored) + "x" + std::to_string(rows));
    expectDumpShows(dir / "pic.bin", dir / "out.bmp");
    expectDumpShows(dir / "pic.bin", dir / "out.png");
  }
}

TEST_F(Tiledump, ExistingOutputIsReplacedWholeAndNamesDecideTheFormat) {
  writeFile(dir / "pic.bin", pictureFile(32, randomIndices(32 * 3, 1)));
  writeFile(dir / "out.bmp", Bytes(50000, 0xAB));
  expectDumpShows(dir / "pic.bin", dir / "out.bmp");
  EXPECT_EQ(readFile(dir / "out.bmp").size(), 118u + 3 * 16);
  for (const std::string name : {"a.png", "b.PnG", "c.png.bmp", "d.bmp.png", "e"}) {
    ASSERT_EQ(dump(dir / "pic.bin", dir / name).exitCode, 0) << name;
    Bytes file = readFile(dir / name);
    ASSERT_GE(file.size(), 8u);
    const bool png = name == std::string("a.png") || name == std::string("b.PnG") ||
                     name == std::string("d.bmp.png");
    EXPECT_EQ(file[0], png ? 137 : 'B') << name;
  }
}

// A name that promises another format is refused rather than given a BMP;
// a name without an ending (a dot only at the start or the end of its last
// part, or in a folder's name) is still a BMP.
TEST_F(Tiledump, NamesOfOtherFormatsAreRefusedAndCreateNothing) {
  writeFile(dir / "pic.bin", pictureFile(16, randomIndices(16 * 2, 3)));
  for (const std::string name : {"a.gif", "b.JPG", "c.jpeg", "d.png.gif", "e.tga"}) {
    expectFailure(dump(dir / "pic.bin", dir / name),
                  "ERR! your output name must end in .bmp or .png\n");
    EXPECT_FALSE(fileExists(dir / name)) << name;
  }
  std::filesystem::create_directory(dir / "in.folder");
  for (const std::string name : {".hidden", "in.folder/plain", "x.Bmp", "f."}) {
    ASSERT_EQ(dump(dir / "pic.bin", dir / name).exitCode, 0) << name;
    EXPECT_EQ(readFile(dir / name).at(0), 'B') << name;
  }
}

TEST_F(Tiledump, InvalidPictureFilesAreRefusedAndCreateNothing) {
  std::filesystem::create_directory(dir / "folder");
  auto widthOnly = [](uint32_t stored, size_t rowBytes) {
    Bytes file;
    putU32(file, stored);
    file.resize(4 + rowBytes, 0x5A);
    return file;
  };
  struct Case {
    std::string name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"short_header", {16, 0, 0}},
      {"no_rows", widthOnly(16, 0)},
      {"width_zero", widthOnly(0, 8)},
      {"width_8", widthOnly(8, 8)},
      {"width_24", widthOnly(24, 12)},
      {"width_1040", widthOnly(1040, 520)},
      {"width_high_bits", widthOnly(0x01000010, 8)},
      {"partial_row", widthOnly(32, 16 + 15)},
      {"row_and_a_byte", widthOnly(16, 9)},
      // Whole rows, but one more than the 102400-byte limit holds.
      {"over_the_cap", widthOnly(16, 8 * 12800)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / c.name, c.bytes);
    expectFailure(dump(dir / c.name, dir / "out.bmp"), kPictureMessage);
    std::filesystem::remove(dir / c.name);
  }
  for (const std::string& path : {dir / "missing.bin", dir / "folder", std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    expectFailure(dump(path, dir / "out.bmp"), kPictureMessage);
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "p.pal"}));
}

TEST_F(Tiledump, TheLargestPictureIsRead) {
  Bytes file;
  putU32(file, 16);
  file.resize(4 + 8 * 12799, 0xC3);
  writeFile(dir / "pic.bin", file);
  ASSERT_EQ(file.size(), 102396u);
  EXPECT_EQ(dump(dir / "pic.bin", dir / "out.bmp").exitCode, 0);
}

TEST_F(Tiledump, PaletteFailuresComeAfterThePicture) {
  writeFile(dir / "pic.bin", pictureFile(16, std::vector<uint8_t>(16, 2)));
  writeFile(dir / "bad.pal", std::string("RIFF"));
  expectFailure(runTool("tiledump", {dir / "pic.bin", dir / "bad.pal", dir / "o.bmp"}),
                kPaletteMessage);
  expectFailure(runTool("tiledump", {dir / "pic.bin", dir / "none.pal", dir / "o.bmp"}),
                kPaletteMessage);
  // The picture is read first: with both bad, only its message.
  expectFailure(runTool("tiledump", {dir / "bad.pal", dir / "bad.pal", dir / "o.bmp"}),
                kPictureMessage);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"bad.pal", "p.pal", "pic.bin"}));
}

TEST_F(Tiledump, OutputsThatCannotBeWrittenOrWouldReplaceAnInput) {
  const Bytes picture = pictureFile(16, std::vector<uint8_t>(16, 2));
  const Bytes palette = readFile(dir / "p.pal");
  writeFile(dir / "pic.bin", picture);
  std::filesystem::create_directory(dir / "folder");
  for (const std::string& out :
       {dir / "no/such/dir/o.bmp", dir / "folder", dir / "pic.bin", dir / "p.pal"}) {
    SCOPED_TRACE(out);
    expectFailure(dump(dir / "pic.bin", out), kOutputMessage);
  }
  EXPECT_EQ(readFile(dir / "pic.bin"), picture);
  EXPECT_EQ(readFile(dir / "p.pal"), palette);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "p.pal", "pic.bin"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_F(Tiledump, AnOutputThatIsALinkToTheInputIsRefused) {
  SKIP_UNLESS_SYSTEM_CAN(canMakeSymlinks(), "symbolic links");
  const Bytes picture = pictureFile(16, std::vector<uint8_t>(16, 2));
  writeFile(dir / "pic.bin", picture);
  std::filesystem::create_symlink("pic.bin", dir / "link.bmp");
  expectFailure(dump(dir / "pic.bin", dir / "link.bmp"), kOutputMessage);
  EXPECT_EQ(readFile(dir / "pic.bin"), picture);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"link.bmp", "p.pal", "pic.bin"}));
}

TEST_F(Tiledump, ReadOnlyPictureInput) {
  const Bytes picture = pictureFile(48, randomIndices(48 * 7, 9));
  writeFile(dir / "pic.bin", picture);
  std::filesystem::permissions(dir / "pic.bin", std::filesystem::perms(0444));
  ASSERT_EQ(dump(dir / "pic.bin", dir / "file.bmp").exitCode, 0);
  EXPECT_EQ(readFile(dir / "pic.bin"), picture);
}

TEST_F(Tiledump, FifoInput) {
  SKIP_UNLESS_SYSTEM_CAN(kFifosWork, "POSIX: a FIFO");
  const Bytes picture = pictureFile(48, randomIndices(48 * 7, 9));
  writeFile(dir / "pic.bin", picture);
  ASSERT_EQ(dump(dir / "pic.bin", dir / "file.bmp").exitCode, 0);

  ASSERT_TRUE(makeFifo(dir / "fifo"));
  std::thread writer([&] {
    std::ofstream out(dir / "fifo", std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
  });
  ToolResult result = dump(dir / "fifo", dir / "fifo.bmp");
  writer.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(readFile(dir / "fifo.bmp"), readFile(dir / "file.bmp"));
}

TEST_F(Tiledump, WriteFailureLeavesTheOldImage) {
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  // A file-size limit stands in for a full disk.
  writeFile(dir / "pic.bin", pictureFile(64, randomIndices(64 * 4, 3)));
  writeFile(dir / "out.bmp", std::string("old"));
  expectFailure(runTool("tiledump", {dir / "pic.bin", dir / "p.pal", dir / "out.bmp"}, "", 100),
                kOutputMessage);
  EXPECT_EQ(readFile(dir / "out.bmp"), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"out.bmp", "p.pal", "pic.bin"}));
}
