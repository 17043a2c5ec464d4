// tilegen and tilegen2 end to end: usage, every message in its order, the
// pictures they write, and files left alone by failed runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "picture_grid.h"
#include "tool_run.h"

namespace {

// The exact text tilegen writes to stderr when it is given fewer than three arguments; tests
// compare it byte for byte, so any change to the wording must be made here too.
const std::string kTilegenUsage =
    "Usage: tilegen <new picture.bin> <your BMP/RLE/.../...> <mspaint.pal>\n\n"
    "Press ENTER to exit...\n";
// tilegen2's usage differs from tilegen's by the two lines that say where each tool places the
// picture.
const std::string kTilegen2Usage =
    "Usage: tilegen2 <new picture.bin> <your BMP/RLE/.../...> <mspaint.pal>\n\n"
    "* tilegen can generate a top-left oriented pic from full bitmap\n"
    "* tilegen2 can generate a top-middle oriented pic from full bitmap\n\n"
    "Press ENTER to exit...\n";

// The tests that loop over this list expect both tools to give the same messages and leave the
// same files.
const std::vector<std::string> kTools = {"tilegen", "tilegen2"};

// A directory with the test palette as "p.pal".
class PictureTools : public ::testing::Test {
 protected:
  // Each test has its own fresh TempDir, so p.pal exists before any run and nothing carries over
  // from another test.
  void SetUp() override { writeFile(dir / "p.pal", makeRiffPalette(testPaletteColors())); }

  // Writes a 24-bit BMP whose pixels take their colours from the test palette at the given
  // indices, and returns the full path. Reusing a name overwrites the earlier image.
  std::string writeImage(const std::string& name, int32_t width, int32_t height,
                         const std::vector<uint8_t>& indices) {
    writeFile(dir / name, makeIndexedBmp24(width, height, indices, testPaletteColors()));
    return dir / name;
  }

  // The tool always writes dir/out.bin and reads dir/p.pal, so tests that need another target or
  // palette call runTool directly.
  ToolResult run(const std::string& tool, const std::string& image) {
    return runTool(tool, {dir / "out.bin", image, dir / "p.pal"});
  }

  // A failed run must exit with 1, print nothing on stdout and print exactly `message` on stderr.
  void expectFailure(const ToolResult& result, const std::string& message) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message);
  }

  // The decoded file must equal the image laid into `storedWidth` columns, starting `offset`
  // columns in from the left.
  void expectPicture(const ToolResult& result, int32_t width, int32_t height,
                     const std::vector<uint8_t>& indices, uint32_t storedWidth, uint32_t offset) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "OK\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readPicture(readFile(dir / "out.bin")),
              placedImage(width, height, indices, storedWidth, offset));
  }

  TempDir dir;
};

}  // namespace

// Runs each tool with 0, 1 and 2 arguments in dir as the working directory; keep.bin is named as
// the target to show that no run writes to it.
TEST_F(PictureTools, TooFewArgumentsShowTheUsageAndTouchNothing) {
  writeFile(dir / "keep.bin", std::string("old"));
  const std::pair<std::string, std::string> usages[] = {{"tilegen", kTilegenUsage},
                                                        {"tilegen2", kTilegen2Usage}};
  for (const auto& [tool, usage] : usages) {
    for (size_t count = 0; count < 3; ++count) {
      std::vector<std::string> args = {"keep.bin", "img.bmp", "p.pal"};
      args.resize(count);
      ToolResult result = runTool(tool, args, dir.path());
      EXPECT_EQ(result.exitCode, 1) << tool << " " << count;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, usage);
    }
  }
  // Only the two files made before the runs remain: no run created an output file or changed
  // keep.bin.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"keep.bin", "p.pal"}));
  EXPECT_EQ(readFile(dir / "keep.bin"), Bytes({'o', 'l', 'd'}));
}

TEST_F(PictureTools, LoadFailuresInTheirOrder) {
  std::string good = writeImage("good.bmp", 4, 2, patternIndices(4, 2));
  writeFile(dir / "junk.bmp", std::string("not a picture at all"));
  writeFile(dir / "bad.pal", std::string("RIFF"));
  // These are 321 columns and 1001 rows; both are rejected at load, while PlacementOfEachTool
  // shows that 320 columns load.
  std::string wide = writeImage("wide.bmp", 321, 1, std::vector<uint8_t>(321, 3));
  std::string tall = writeImage("tall.bmp", 1, 1001, std::vector<uint8_t>(1001, 3));
  struct Case {
    std::string image, palette, message;
  };
  const Case cases[] = {
      // The palette is loaded first: a bad image is not looked at.
      {dir / "junk.bmp", dir / "bad.pal", "ERR! load from your pal file\n"},
      {good, dir / "missing.pal", "ERR! load from your pal file\n"},
      {dir / "missing.bmp", dir / "p.pal", "ERR! load from your image file\n"},
      {dir / "junk.bmp", dir / "p.pal", "ERR! load from your image file\n"},
      {wide, dir / "p.pal", "ERR! load from your image file\n"},
      {tall, dir / "p.pal", "ERR! load from your image file\n"},
  };
  for (const std::string& tool : kTools) {
    for (const Case& c : cases) {
      SCOPED_TRACE(tool + " " + c.image + " " + c.palette);
      expectFailure(runTool(tool, {dir / "out.bin", c.image, c.palette}), c.message);
      // A load failure must never create out.bin.
      EXPECT_FALSE(fileExists(dir / "out.bin"));
    }
  }
}

TEST_F(PictureTools, OnePixelPicture) {
  std::string image = writeImage("one.bmp", 1, 1, {5});
  ToolResult result = run("tilegen", image);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "OK\n");
  EXPECT_EQ(result.err, "");
  // The file is 12 bytes: a 4-byte header and one row of 8 bytes, which holds the 16 stored
  // columns at two per byte.
  EXPECT_EQ(readFile(dir / "out.bin"), (Bytes{0x10, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0}));

  // At the top-middle the single column is shifted out of the picture.
  result = run("tilegen2", image);
  EXPECT_EQ(result.out, "OK\n");
  EXPECT_EQ(readFile(dir / "out.bin"), (Bytes{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The stored width is the image width rounded up to a multiple of 16. tilegen always uses offset
// 0; tilegen2 uses (stored - width) / 2 rounded down, e.g. width 17 gives 32 stored and (32 - 17)
// / 2 = 7.
TEST_F(PictureTools, PlacementOfEachTool) {
  struct Case {
    std::string tool;
    int32_t width, height;
    uint32_t stored, offset;
  };
  const Case cases[] = {
      {"tilegen", 20, 3, 32, 0},   {"tilegen2", 20, 3, 32, 6},   {"tilegen", 17, 2, 32, 0},
      {"tilegen2", 17, 2, 32, 7},  {"tilegen", 16, 2, 16, 0},    {"tilegen2", 16, 2, 16, 0},
      {"tilegen", 320, 4, 320, 0}, {"tilegen2", 318, 2, 320, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " width " + std::to_string(c.width));
    std::vector<uint8_t> indices = patternIndices(c.width, c.height);
    // Every case writes img.bmp again, replacing the previous case's image.
    std::string image = writeImage("img.bmp", c.width, c.height, indices);
    expectPicture(run(c.tool, image), c.width, c.height, indices, c.stored, c.offset);
  }
}

// A width of 32 fills two whole groups of 16, so tilegen2's offset is (32 - 32) / 2 = 0 and the
// files match. The size is 4 + 5 rows × 16 bytes, i.e. 32 columns at two per byte.
TEST_F(PictureTools, WidthOfWholeGroupsGivesTheSameFileFromBothTools) {
  std::string image = writeImage("img.bmp", 32, 5, patternIndices(32, 5));
  ASSERT_EQ(run("tilegen", image).exitCode, 0);
  Bytes first = readFile(dir / "out.bin");
  ASSERT_EQ(run("tilegen2", image).exitCode, 0);
  EXPECT_EQ(readFile(dir / "out.bin"), first);
  EXPECT_EQ(first.size(), 4u + 5 * 16);
}

// An 8-bit palette BMP goes through the same path as the 24-bit ones: width 13 is stored as 16
// columns at offset (16 - 13) / 2 = 1.
TEST_F(PictureTools, PalettisedImage) {
  BmpSpec spec;
  spec.width = 13;
  spec.height = 3;
  spec.bitsPerPixel = 8;
  spec.palette = testPaletteColors();
  std::vector<uint8_t> indices = patternIndices(13, 3);
  spec.pixels.assign(indices.begin(), indices.end());
  writeFile(dir / "pal8.bmp", makeBmp(spec));
  expectPicture(run("tilegen2", dir / "pal8.bmp"), 13, 3, indices, 16, 1);
}

// A 320 × 640 image passes the load checks but fails when the picture is built. Each tool is run
// once with no out.bin and once with an existing one, which must be left as it was.
TEST_F(PictureTools, TooLargeForTheBufferLeavesTheOldFile) {
  std::string image = writeImage("big.bmp", 320, 640, std::vector<uint8_t>(320 * 640, 4));
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    expectFailure(run(tool, image), "ERR! pict construction\n");
    EXPECT_FALSE(fileExists(dir / "out.bin"));
    writeFile(dir / "out.bin", std::string("previous picture"));
    expectFailure(run(tool, image), "ERR! pict construction\n");
    EXPECT_EQ(readFile(dir / "out.bin"), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's', ' ', 'p',
                                                'i', 'c', 't', 'u', 'r', 'e'}));
    // Removed so that the next tool again starts with no out.bin.
    std::filesystem::remove(dir / "out.bin");
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"big.bmp", "p.pal"}));
}

// A 5000-byte file becomes exactly 12 bytes, so the tool truncates the old file and does not just
// overwrite its start.
TEST_F(PictureTools, ExistingFileIsReplacedWhole) {
  writeFile(dir / "out.bin", Bytes(5000, 0xAB));
  std::string image = writeImage("one.bmp", 1, 1, {5});
  ToolResult result = run("tilegen", image);
  EXPECT_EQ(result.out, "OK\n");
  EXPECT_EQ(readFile(dir / "out.bin"), (Bytes{0x10, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0}));
}

TEST_F(PictureTools, PictureFileThatCannotBeOpened) {
  std::string image = writeImage("one.bmp", 1, 1, {5});
  std::filesystem::create_directory(dir / "folder");
  // The two targets are a path inside directories that do not exist and an existing directory.
  for (const std::string& target : {dir / "no/such/dir/out.bin", dir / "folder"}) {
    SCOPED_TRACE(target);
    expectFailure(runTool("tilegen", {target, image, dir / "p.pal"}), "ERR! open your pict file\n");
  }
  // A picture is built before its file is opened: one too large for the
  // buffer is reported even when the file could not be opened either.
  std::string big = writeImage("big.bmp", 320, 640, std::vector<uint8_t>(320 * 640, 4));
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    expectFailure(runTool(tool, {dir / "no/such/dir/out.bin", big, dir / "p.pal"}),
                  "ERR! pict construction\n");
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"big.bmp", "folder", "one.bmp", "p.pal"}));
  // The directory used as a target is still empty after the failed open.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_F(PictureTools, WriteFailureLeavesTheOldFile) {
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  // A file-size limit of 8 bytes stands in for a full disk.
  std::string image = writeImage("one.bmp", 1, 1, {5});
  writeFile(dir / "out.bin", std::string("old"));
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    // The last argument sets the 8-byte file-size limit. The 12-byte picture exceeds it, so the
    // write fails, and the old 3-byte content must survive.
    expectFailure(runTool(tool, {dir / "out.bin", image, dir / "p.pal"}, "", 8),
                  "ERR! write to your pict file\n");
    EXPECT_EQ(readFile(dir / "out.bin"), Bytes({'o', 'l', 'd'}));
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"one.bmp", "out.bin", "p.pal"}));
}

// The same picture stored in different BMP layouts gives the same picture file.
TEST(PictureToolsOnBmpSuite, EquivalentBitmapsGiveEqualPictures) {
  // TARNWICK_TESTDATA_DIR is set at build time; the test skips itself when the suite or the
  // palette is not there.
  const std::string suite = std::string(TARNWICK_TESTDATA_DIR) + "/bmpsuite/g/";
  const std::string palette = std::string(TARNWICK_TESTDATA_DIR) + "/palettes/cyotek/sample.pal";
  if (!std::filesystem::exists(suite) || !std::filesystem::exists(palette))
    GTEST_SKIP() << "the BMP test suite is not in " << TARNWICK_TESTDATA_DIR;
  // Each inner list holds files that encode the same picture in different BMP layouts, so every
  // file in a family must give a picture file identical to the family's first.
  const std::vector<std::vector<std::string>> families = {
      {"pal8.bmp", "pal8-0.bmp", "pal8os2.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp",
       "pal8v5.bmp"},
      {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"},
  };
  TempDir dir;
  for (const auto& family : families) {
    Bytes first;
    for (const std::string& name : family) {
      SCOPED_TRACE(name);
      ToolResult result = runTool("tilegen", {dir / "out.bin", suite + name, palette});
      EXPECT_EQ(result.err, "");
      ASSERT_EQ(result.exitCode, 0);
      Bytes picture = readFile(dir / "out.bin");
      EXPECT_EQ(picture.size(), 4u + 64 * 64);  // 127 x 64: 128 columns stored
      // first is empty only until the first file of the family is read; from then on every file is
      // compared with it.
      if (first.empty()) first = picture;
      EXPECT_EQ(picture, first);
    }
  }
}
