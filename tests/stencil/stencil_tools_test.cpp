// End-to-end tests of stencilgen, stencilgen2, stencilgen3 and stencildump:
// the real executables with empty standard input, compared on standard
// output, standard error, exit status and the bytes they leave on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "fixtures.h"
#include "mask_file.h"
#include "read_only_run.h"
#include "system_features.h"
#include "tool_run.h"

namespace {

using Pattern = std::function<uint8_t(int x, int y)>;

// A scratch directory with the test palette p.pal and helpers for images.
struct Scene {
  // Each Scene owns its own scratch directory. Several tests compare dir.list() with an exact list
  // of names, so nothing but the files a test means to create may be written here.
  TempDir dir;
  // Writes p.pal from the same testPaletteColors() that image() uses, so an index chosen in a
  // pattern and a detection index given to a tool name the same palette entry.
  Scene() { writeFile(dir / "p.pal", makeRiffPalette(testPaletteColors())); }
  // Calls index(x, y) for every pixel, top row first and left to right within a row, and passes
  // the flat list to makeIndexedBmp24. It returns the full path, so it can go straight into a
  // tool's arguments.
  std::string image(const std::string& name, int w, int h, const Pattern& index) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) indices.push_back(index(x, y));
    writeFile(dir / name, makeIndexedBmp24(w, h, indices, testPaletteColors()));
    return dir / name;
  }
  std::string path(const std::string& name) const { return dir / name; }
};

// Pads the file with zeros (or cuts it) to kMaskFileBufferSize, because readMaskSet takes a buffer
// of that full size. An offset that points past the real end of the file then reads zero bytes, as
// it does in the reader's own tests.
MaskSet readMasks(const std::string& path) {
  Bytes file = readFile(path);
  file.resize(kMaskFileBufferSize, 0);
  ByteBuffer b = makeByteBuffer(file.data(), kMaskFileBufferSize);
  MaskSet set;
  // EXPECT_TRUE is non-fatal, so a bad file still returns a set, perhaps empty. The caller's later
  // ASSERT_EQ on count() is what stops the test.
  EXPECT_TRUE(readMaskSet(b, set)) << path;
  return set;
}

// Rows are width / 8 bytes long and hold the leftmost column in the most significant bit. For
// width 16, column 9 of row 1 is byte 1*2 + 9/8 = 3, shifted right by 7 - 9%8 = 6. Width must be a
// multiple of 8 and c, row inside the mask.
bool bitAt(const MaskRecord& r, int c, int row) {
  return (r.bits.data[row * (r.width / 8) + c / 8] >> (7 - c % 8)) & 1;
}

// Expects every bit of `r` to be set exactly where `expected` says.
void expectBits(const MaskRecord& r, const std::function<bool(int c, int row)>& expected) {
  // The ASSERT inside this void helper leaves only the helper at the first wrong bit. The test
  // goes on, and the failure names that column and row.
  for (int row = 0; row < r.height; ++row)
    for (int c = 0; c < r.width; ++c)
      ASSERT_EQ(bitAt(r, c, row), expected(c, row)) << "column " << c << " row " << row;
}

// A mask file of one width x height mask (its source and destination 0)
// whose bits are all set.
Bytes oneMaskFile(uint16_t width, uint16_t height) {
  // Count 1, then one table entry of 8: the record starts right after the 4-byte count and the
  // 4-byte table. It is followed by four zero u16 (srcX, srcY, destX, destY, the order the writer
  // uses) and by width and height.
  Bytes file = {1, 0, 0, 0, 8, 0, 0, 0};
  for (int i = 0; i < 4; ++i) putU16(file, 0);
  putU16(file, width);
  putU16(file, height);
  // size_t{width} makes the product use size_t instead of int. Example: 16 x 1 gives 2 bytes of
  // 0xFF and a 22-byte file; 80 x 30717 gives 307170 bytes.
  file.resize(file.size() + size_t{width} * height / 8, 0xFF);
  return file;
}

// A mask file that holds the most masks a file can: 255, every one empty.
Bytes fullMaskFile() {
  // All 255 table entries hold 4 + 4 * 255 = 1024, the first byte after the table. The 12 zero
  // bytes there form one empty 0 x 0 record that every entry shares.
  Bytes file = {255, 0, 0, 0};
  for (int i = 0; i < 255; ++i) putU32(file, 4 + 4 * 255);
  file.resize(file.size() + 12, 0);
  return file;
}

// The checks are non-fatal and the result is returned, so a caller can still read the mask file a
// failed run may have left and report more.
ToolResult expectOk(const std::string& tool, const std::vector<std::string>& args) {
  ToolResult r = runTool(tool, args);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "OK\n");
  EXPECT_EQ(r.exitCode, 0);
  return r;
}

// Compared byte for byte with standard error, trailing prompt included. A change to the spacing of
// any line changes the expected text.
const char* kUsage1 =
    "Usage:stencilgen ... \n            <your mask.bin> \n            <add/new> \n"
    "            <your BMP/.../.../etc image file> \n            <mspaint.pal to detect mask> \n"
    "            <0 ... 255> \n            <srcX> \n            <srcY> \n            <destX> \n"
    "            <destY> \n\nPress ENTER to exit...";
const char* kUsage2 =
    "Usage:stencilgen2 ... \n            <your mask.bin> \n            <add/new> \n"
    "            <your BMP/.../.../etc image file> \n            <mspaint.pal to detect mask> \n"
    "            <0 ... 255> \n            <srcX> \n            <srcY> \n            <srcWidth> \n"
    "            <srcHeight> \n            <destX> \n            <destY> \n\nPress ENTER to exit...";
const char* kUsage3 =
    "Usage:stencilgen3 ... \n            <your mask.bin> \n            <add/new> \n"
    "            <your BMP/.../.../etc image file> \n            <mspaint.pal to detect mask> \n"
    "            <0 ... 255> \n            <0 or 1> \n            <destX> \n            <destY> \n\n"
    "* stencilgen can generate a top-left orient mask from full bitmap\n"
    "    with any src/dst. src and size are auto gen\n"
    "* stencilgen2 can generate a top-left orient mask from partial bitmap\n"
    "    with any src/dst/size.\n"
    "* stencilgen3 can generate a top-middle orient mask from full bitmap\n"
    "    with any dst. src and size are auto gen.\n\nPress ENTER to exit...";

namespace fs = std::filesystem;

// symlink_status looks at the link itself, not at its target, so this stays true even when the
// target is replaced. u8path reads the name as UTF-8.
bool isSymlink(const std::string& path) { return fs::is_symlink(fs::symlink_status(fs::u8path(path))); }

}  // namespace

// For each tool, tries no arguments and then one argument short of the count it needs. Both must
// print usage, exit 1 and leave the directory empty.
TEST(StencilTools, TooFewArgumentsPrintUsageAndTouchNothing) {
  struct Case {
    const char* tool;
    int needed;
    std::string usage;
  } cases[] = {
      {"stencilgen", 9, kUsage1},
      {"stencilgen2", 11, kUsage2},
      {"stencilgen3", 8, kUsage3},
      {"stencildump", 2,
       "Usage:stencildump <your mask.bin> <prefix for exposed masks> \n\nPress ENTER to exit..."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (int given : {0, c.needed - 1}) {
      // Fills the arguments with "new" and puts the mask path first, inside dir. A tool that
      // created its file before counting its arguments would show up in dir.list().
      std::vector<std::string> args(static_cast<size_t>(given), "new");
      if (given > 0) args[0] = dir / "mask.bin";
      // Runs with dir as the working directory, so a stray file written under a relative name
      // would also land in dir.
      ToolResult r = runTool(c.tool, args, dir.path());
      EXPECT_EQ(r.exitCode, 1) << c.tool;
      EXPECT_EQ(r.err, c.usage) << c.tool;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(dir.list().empty()) << c.tool;
    }
  }
}

// Each case breaks one argument, and later arguments are often also bad ("x", the missing path
// none). The expected message therefore fixes which fault is reported when several are present,
// and no run may create the mask file.
TEST(StencilTools, ArgumentsAreCheckedInOrderAndNothingIsWritten) {
  Scene s;
  std::string img = s.image("i.bmp", 4, 4, [](int, int) { return 2; });
  // none names a path that is never created, so it stands for an unopenable image or palette.
  std::string pal = s.path("p.pal"), mask = s.path("m.bin"), none = s.path("none");
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"stencilgen", {mask, "adds", none, none, "x", "x", "x", "x", "x"}, "ERR! add or new\n"},
      {"stencilgen",
       {mask, "new", none, none, "256", "x", "x", "x", "x"},
       "ERR! mask detection parameter be between 0 and 255\n"},
      {"stencilgen",
       {mask, "new", none, none, "-1", "x", "x", "x", "x"},
       "ERR! mask detection parameter be between 0 and 255\n"},
      {"stencilgen",
       {mask, "NEW", none, none, "7x", "x", "x", "x", "x"},
       "ERR! mask detection parameter be between 0 and 255\n"},
      {"stencilgen",
       {mask, "new", none, none, "0", "-1", "x", "x", "x"},
       "ERR! invalid number for 'srcX'\n"},
      {"stencilgen",
       {mask, "new", none, none, "0", "0", "1.5", "x", "x"},
       "ERR! invalid number for 'srcY'\n"},
      {"stencilgen",
       {mask, "new", none, none, "0", "0", "0", "", "x"},
       "ERR! invalid number for 'destY'\n"},
      {"stencilgen",
       {mask, "new", none, none, "0", "0", "0", "0 ", "x"},
       "ERR! invalid number for 'destX'\n"},
      {"stencilgen",
       {mask, "new", none, none, "0", "0", "0", "0", "0"},
       "ERR! open your palette file\n"},
      {"stencilgen",
       {mask, "new", none, pal, "0", "0", "0", "0", "0"},
       "ERR! open your image file\n"},
      {"stencilgen",
       {mask, "new", pal, pal, "0", "0", "0", "0", "0"},
       "ERR! open your image file\n"},
      {"stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"}, "ERR! open your file\n"},
      {"stencilgen",
       {s.path("no/dir/m.bin"), "new", img, pal, "0", "0", "0", "0", "0"},
       "ERR! open your file\n"},
      {"stencilgen",
       {s.dir.path(), "new", img, pal, "0", "0", "0", "0", "0"},
       "ERR! open your file\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "x", "0", "0", "0"},
       "ERR! invalid number for 'srcWidth'\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "16", "-1", "0", "0"},
       "ERR! invalid number for 'srcHeight'\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "65521", "1", "0", "0"},
       "ERR! invalid number for 'srcWidth'\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "16", "65536", "0", "0"},
       "ERR! invalid number for 'srcHeight'\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "-40", "-8", "0", "0"},
       "ERR! invalid number for 'srcWidth'\n"},
      {"stencilgen2",
       {mask, "new", none, none, "0", "0", "0", "16", "2", "0", "x"},
       "ERR! invalid number for 'destY'\n"},
      {"stencilgen2",
       {mask, "new", img, pal, "0", "0", "0", "-40", "8", "0", "0"},
       "ERR! Out of memory\n"},
      {"stencilgen2",
       {mask, "new", img, pal, "0", "0", "0", "16", "-8", "0", "0"},
       "ERR! Out of memory\n"},
      {"stencilgen2",
       {mask, "new", img, pal, "0", "0", "0", "65520", "40", "0", "0"},
       "ERR! construction failure\n"},
      {"stencilgen2",
       {mask, "new", img, pal, "0", "0", "0", "65520", "65535", "0", "0"},
       "ERR! construction failure\n"},
      {"stencilgen3",
       {mask, "new", none, none, "0", "2", "0", "0"},
       "ERR! divide mod factor must be 0 or 1\n"},
      {"stencilgen3",
       {mask, "new", none, none, "0", "-1", "0", "0"},
       "ERR! divide mod factor must be 0 or 1\n"},
      {"stencilgen3",
       {mask, "new", none, none, "0", "1", "x", "0"},
       "ERR! invalid number for 'destX'\n"},
  };
  for (const Case& c : cases) {
    ToolResult r = runTool(c.tool, c.args);
    // The extra output names the tool and the eighth argument, which tells apart cases that share
    // a tool and message.
    EXPECT_EQ(r.err, c.message) << c.tool << " " << c.args[7];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fileExists(mask)) << c.message;
  }
  // Only the image and the palette remain: no failed run left a mask file or any temporary file.
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "p.pal"}));
}

// A 20 x 3 image with detection index 3. The mask width rounds up to 32, so there are 32 * 3 / 8 =
// 12 bytes of bits. srcX "-2" is stored as 65534, and destY 70000 as 70000 & 0xFFFF = 4464.
TEST(StencilTools, StencilgenCoversTheWholeImage) {
  Scene s;
  // 20 x 3 image: index 3 on a diagonal band, index 0 elsewhere.
  auto index = [](int x, int y) -> uint8_t { return (x + y) % 5 == 0 ? 3 : 0; };
  std::string img = s.image("i.bmp", 20, 3, index);
  expectOk("stencilgen",
           {s.path("m.bin"), "new", img, s.path("p.pal"), "3", "-2", "7", "65535", "70000"});
  MaskSet set = readMasks(s.path("m.bin"));
  ASSERT_EQ(set.count(), 1u);
  const MaskRecord& r = set.records[0];
  EXPECT_EQ(r.width, 32);
  EXPECT_EQ(r.height, 3);
  EXPECT_EQ(r.bits.length, 12u);
  EXPECT_EQ(r.srcX, 65534);
  EXPECT_EQ(r.srcY, 7);
  EXPECT_EQ(r.destX, 65535);
  EXPECT_EQ(r.destY, 70000 & 0xFFFF);
  // A bit is set where the pixel is not the detection index. Padding columns 20 to 31 stay clear.
  expectBits(r, [&](int c, int row) { return c < 20 && index(c, row) != 3; });
  // One record: the count, one offset, the 12-byte header and 12 bytes of bits, 32 bytes in all.
  EXPECT_EQ(readFile(s.path("m.bin")).size(), 4u + 4 + 12 + 12);

  // A detection index of 16 or more sets every bit inside the image.
  expectOk("stencilgen", {s.path("m.bin"), "new", img, s.path("p.pal"), "200", "0", "0", "0", "0"});
  expectBits(readMasks(s.path("m.bin")).records[0], [](int c, int) { return c < 20; });
}

// srcX, srcY, srcWidth and srcHeight pick a rectangle of a 12 x 4 image, with detection index 1.
// The mask's width is srcWidth rounded up to 16, while its height is srcHeight as given.
TEST(StencilTools, Stencilgen2CutsARectangle) {
  Scene s;
  auto index = [](int x, int y) -> uint8_t { return static_cast<uint8_t>((x * 3 + y) % 4); };
  std::string img = s.image("i.bmp", 12, 4, index);
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  struct Case {
    std::vector<std::string> geometry;  // srcX srcY srcWidth srcHeight
    uint16_t width, height, srcX;
    std::function<bool(int, int)> expected;
  } cases[] = {
      {{"5", "0", "10", "2"},
       16,
       2,
       5,
       [&](int c, int row) { return c < 7 && index(5 + c, row) != 1; }},
      {{"0", "2", "12", "6"},
       16,
       6,
       0,
       [&](int c, int row) { return c < 12 && row < 2 && index(c, 2 + row) != 1; }},
      {{"-2", "0", "16", "2"}, 16, 2, 65534, [](int, int) { return false; }},
      {{"3", "1", "0", "4"}, 0, 4, 3, [](int, int) { return false; }},
      {{"3", "1", "-15", "4"}, 0, 4, 3, [](int, int) { return false; }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {mask, "new", img, pal, "1"};
    args.insert(args.end(), c.geometry.begin(), c.geometry.end());
    args.insert(args.end(), {"9", "8"});
    expectOk("stencilgen2", args);
    MaskSet set = readMasks(mask);
    ASSERT_EQ(set.count(), 1u);
    EXPECT_EQ(set.records[0].width, c.width);
    EXPECT_EQ(set.records[0].height, c.height);
    EXPECT_EQ(set.records[0].srcX, c.srcX);
    EXPECT_EQ(set.records[0].destX, 9);
    // Bits are exactly width * height / 8 bytes. Example: 16 x 2 gives 4, and the 0-wide cases
    // give 0.
    EXPECT_EQ(set.records[0].bits.length, c.width * c.height / 8u);
    expectBits(set.records[0], c.expected);
  }
}

// The mask width is the image width rounded up to 16. Mask column c holds image column c + shift,
// where shift is half the padding, rounded down for factor 0 and up for factor 1. Example: width
// 21 pads to 32, 11 / 2 gives 5 or 6. A 1-wide image gets shift 7 or 8 and no set bit.
TEST(StencilTools, Stencilgen3ShiftsTheImageLeft) {
  Scene s;
  auto index = [](int x, int) -> uint8_t { return x % 2 ? 5 : 6; };
  struct Case {
    int imageWidth;
    const char* factor;
    int shift;
  } cases[] = {{20, "0", 6}, {20, "1", 6}, {21, "0", 5}, {21, "1", 6},
               {1, "0", 7},  {1, "1", 8},  {32, "0", 0}, {32, "1", 0}};
  for (const Case& c : cases) {
    std::string img = s.image("i.bmp", c.imageWidth, 2, index);
    expectOk("stencilgen3",
             {s.path("m.bin"), "new", img, s.path("p.pal"), "5", c.factor, "4", "3"});
    MaskSet set = readMasks(s.path("m.bin"));
    const MaskRecord& r = set.records[0];
    // (w + 15) / 16 * 16 rounds up. For example 21 gives 36 / 16 * 16 = 32, and 32 stays 32.
    EXPECT_EQ(r.width, (c.imageWidth + 15) / 16 * 16);
    EXPECT_EQ(r.srcX, 0);
    EXPECT_EQ(r.srcY, 0);
    EXPECT_EQ(r.destX, 4);
    SCOPED_TRACE(c.imageWidth);
    expectBits(r, [&](int col, int row) {
      int x = col + c.shift;
      return x < c.imageWidth && index(x, row) != 5;
    });
  }
}

// "Add" on a 0-byte file is accepted and gives one mask. "new" then replaces it. The "add" runs of
// the other two tools append, so the records keep the order of the runs, and "Add" and "ADD" show
// the mode word is read in any case.
TEST(StencilTools, AddKeepsEarlierMasksInOrder) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string a = s.image("a.bmp", 16, 1, [](int x, int) { return x < 8 ? 0 : 1; });
  std::string b = s.image("b.bmp", 17, 2, [](int, int) { return 1; });
  writeFile(mask, Bytes{});  // "add" on an empty file starts a one-mask file
  expectOk("stencilgen", {mask, "Add", a, pal, "1", "1", "2", "3", "4"});
  EXPECT_EQ(readMasks(mask).count(), 1u);
  expectOk("stencilgen", {mask, "new", a, pal, "1", "1", "2", "3", "4"});
  expectOk("stencilgen2", {mask, "add", b, pal, "0", "0", "0", "17", "2", "5", "6"});
  // Image a is 16 wide, so stencilgen3 shifts nothing. With detection index 0, its bits are set
  // where a holds 1, that is x >= 8.
  expectOk("stencilgen3", {mask, "ADD", a, pal, "0", "0", "7", "8"});
  MaskSet set = readMasks(mask);
  ASSERT_EQ(set.count(), 3u);
  EXPECT_EQ(set.records[0].destX, 3);
  EXPECT_EQ(set.records[1].destX, 5);
  // The 17-wide image rounds up to a 32-wide mask: 32 * 2 / 8 = 8 bytes of bits.
  EXPECT_EQ(set.records[1].width, 32);
  EXPECT_EQ(set.records[2].destX, 7);
  expectBits(set.records[0], [](int c, int) { return c < 8; });
  expectBits(set.records[1], [](int c, int) { return c < 17; });
  expectBits(set.records[2], [](int c, int) { return c >= 8; });
  // Laid out one after the other: 4 + 3 * 4 + (12 + 2) + (12 + 8) + (12 + 2).
  EXPECT_EQ(readFile(mask).size(), 64u);
}

// Add mode reads the existing file first. A count of 256 or an offset of 0xFFFFFFFF makes it
// invalid, and the file must come back byte for byte unchanged.
TEST(StencilTools, AddModeRefusalsLeaveTheFileAlone) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 1, [](int, int) { return 0; });
  struct Case {
    Bytes file;
    const char* message;
  } cases[] = {
      {{0, 1, 0, 0}, "ERR! your file is in invalid format\n"},
      {{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "ERR! your file is in invalid format\n"},
  };
  for (const Case& c : cases) {
    writeFile(mask, c.file);
    ToolResult r = runTool("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"});
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readFile(mask), c.file);
  }

  // 254 masks take one more; 255 are full.
  Bytes full = {254, 0, 0, 0};
  // 254 table entries all name one shared empty record at 4 + 4 * 254, so the file reads as 254
  // masks.
  for (int i = 0; i < 254; ++i) putU32(full, 4 + 4 * 254);
  full.resize(full.size() + 12, 0);
  writeFile(mask, full);
  expectOk("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"});
  Bytes after = readFile(mask);
  EXPECT_EQ(readMasks(mask).count(), 255u);
  // A 256th mask is refused. The file must equal the 255-mask file written just before, and the
  // directory listing shows no temporary file was left.
  ToolResult r = runTool("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"});
  EXPECT_EQ(r.err, "ERR! too many masks\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(readFile(mask), after);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "m.bin", "p.pal"}));
}

// A mask file may be 307200 bytes long and no longer. Adding a 1744 x 1409
// mask (307162 bytes of bits) to a file of one 16 x 1 mask (2 bytes) gives
// 4 + 2 x 4 + (12 + 2) + (12 + 307162) = 307200 bytes; beside a 24 x 1 mask
// (3 bytes) the file would be one byte longer.
TEST(StencilTools, FileOfExactly307200BytesIsTheLargest) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 1, [](int x, int) { return x % 2; });
  const std::vector<std::string> args = {mask, "add",  img,    pal, "0", "0",
                                         "0",  "1744", "1409", "0", "0"};

  // 1744 x 1409 = 2457296 bits, or 307162 bytes. Added to a 16 x 1 mask, the new file fills the
  // 307200-byte buffer exactly.
  writeFile(mask, oneMaskFile(16, 1));
  expectOk("stencilgen2", args);
  EXPECT_EQ(readFile(mask).size(), 307200u);
  MaskSet set = readMasks(mask);
  ASSERT_EQ(set.count(), 2u);
  EXPECT_EQ(set.records[1].width, 1744);
  EXPECT_EQ(set.records[1].height, 1409);

  // A 3-byte first mask makes the same addition 307201 bytes long, so the whole run must fail and
  // leave this file untouched.
  const Bytes oneByteMore = oneMaskFile(24, 1);
  writeFile(mask, oneByteMore);
  ToolResult r = runTool("stencilgen2", args);
  EXPECT_EQ(r.err, "ERR! construction failure\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(readFile(mask), oneByteMore);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "m.bin", "p.pal"}));
}

// The mask file is opened before the new mask is built: with both faults at
// once, the file is what is reported.
TEST(StencilTools, FileThatCannotBeOpenedIsReportedBeforeTheNewMask) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 1, [](int, int) { return 1; });
  // A file in a missing directory, and a 65520 x 40 mask that no file can hold.
  ToolResult r = runTool("stencilgen2", {s.path("no/dir/m.bin"), "new", img, pal, "0", "0", "0",
                                         "65520", "40", "0", "0"});
  EXPECT_EQ(r.err, "ERR! open your file\n");
  EXPECT_EQ(r.exitCode, 1);

  // The masks of stencilgen and stencilgen3 always fit a new file, so theirs
  // is add mode: a file that already holds 255 masks, and one with no room
  // left for 14 bytes (a 80 x 30717 mask: 20 + 307170 bytes), each bound
  // read-only so that even root cannot open it for update.
  if (!canBindReadOnly()) SKIP_WITHOUT_MOUNTS("no read-only bind mount can be made here");
  struct Case {
    const char* tool;
    Bytes file;
    std::vector<std::string> numbers;
    const char* maskFault;  // reported when the file can be opened
  } cases[] = {
      {"stencilgen", fullMaskFile(), {"0", "0", "0", "0"}, "ERR! too many masks\n"},
      {"stencilgen3", oneMaskFile(80, 30717), {"0", "0", "0"}, "ERR! construction failure\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    writeFile(mask, c.file);
    std::vector<std::string> args = {mask, "add", img, pal, "0"};
    args.insert(args.end(), c.numbers.begin(), c.numbers.end());
    // Run first on a writable copy, to prove the mask fault really happens with this file. The
    // read-only run must then report the file instead.
    EXPECT_EQ(runTool(c.tool, args).err, c.maskFault);
    // runToolOverReadOnly binds the mask file read-only for this run. Opening it for update must
    // fail before the mask is built or counted.
    r = runToolOverReadOnly(mask, c.tool, args);
    EXPECT_EQ(r.err, "ERR! open your file\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readFile(mask), c.file);
  }
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "m.bin", "p.pal"}));
}

TEST(StencilTools, FailedRunsNeverDamageAFile) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 2, [](int, int) { return 0; });
  // A count of 0 followed by stray bytes. The reader stops at the empty table, so this is a valid
  // empty file, and the trailing bytes are what a partial overwrite would leave behind.
  Bytes old = {0, 0, 0, 0, 'o', 'l', 'd', ' ', 'd', 'a', 't', 'a'};

  // "new" over an existing file whose replacement cannot be built.
  writeFile(mask, old);
  ToolResult r =
      runTool("stencilgen2", {mask, "new", img, pal, "0", "0", "0", "65520", "40", "0", "0"});
  EXPECT_EQ(r.err, "ERR! construction failure\n");
  EXPECT_EQ(readFile(mask), old);

  // A successful "add" replaces the file whole: no old trailing bytes remain.
  expectOk("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"});
  // 4 + 4 + 12 + 4: one 16 x 2 mask. The eight trailing bytes of the old file are gone.
  EXPECT_EQ(readFile(mask).size(), 4u + 4 + 12 + 4);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "m.bin", "p.pal"}));
}

// Permission bits are kept, and a symbolic link stays a link to its target.
TEST(StencilTools, AddKeepsTheFileModeAndALink) {
  SKIP_UNLESS_SYSTEM_CAN(kFileModesWork, "POSIX file modes");
  SKIP_UNLESS_SYSTEM_CAN(canMakeSymlinks(), "symbolic links");
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 2, [](int, int) { return 0; });
  expectOk("stencilgen", {mask, "new", img, pal, "0", "0", "0", "0", "0"});
  // Mode 0640 is set after the first run and must survive an add that rewrites the file's
  // contents.
  fs::permissions(mask, fs::perms(0640));
  fs::create_symlink("m.bin", s.path("link.bin"));
  // The add goes through the link. Afterwards the link must still be a link, and the target must
  // hold both masks.
  expectOk("stencilgen", {s.path("link.bin"), "add", img, pal, "0", "0", "0", "0", "0"});
  EXPECT_TRUE(isSymlink(s.path("link.bin")));
  EXPECT_EQ(fs::status(mask).permissions(), fs::perms(0640));
  EXPECT_EQ(readMasks(mask).count(), 2u);
}

// An "add" through a symbolic link replaces the file it leads to, and the
// link stays.
TEST(StencilTools, AddThroughALinkKeepsTheLink) {
  SKIP_UNLESS_SYSTEM_CAN(canMakeSymlinks(), "symbolic links");
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 2, [](int, int) { return 0; });
  expectOk("stencilgen", {mask, "new", img, pal, "0", "0", "0", "0", "0"});
  fs::create_symlink("m.bin", fs::u8path(s.path("link.bin")));
  expectOk("stencilgen", {s.path("link.bin"), "add", img, pal, "0", "0", "0", "0", "0"});
  EXPECT_TRUE(isSymlink(s.path("link.bin")));
  EXPECT_EQ(readMasks(mask).count(), 2u);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "link.bin", "m.bin", "p.pal"}));
}

// A full disk: the write fails, the old file stays and no temporary is left.
TEST(StencilTools, AFullDiskLeavesTheFileAndNoTemporary) {
  // Skipped where the run cannot be given a file-size limit.
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string img = s.image("i.bmp", 16, 2, [](int, int) { return 0; });
  expectOk("stencilgen", {mask, "new", img, pal, "0", "0", "0", "0", "0"});
  expectOk("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"});
  Bytes before = readFile(mask);
  // The extra arguments put the limit on this run only. The write must fail and leave the two-mask
  // file exactly as it was.
  ToolResult r = runTool("stencilgen", {mask, "add", img, pal, "0", "0", "0", "0", "0"}, "", 16);
  EXPECT_EQ(r.err, "ERR! write to your mask file\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(readFile(mask), before);
  // The same limit makes stencildump fail. It prints no line, and the directory listing shows that
  // no bitmap or temporary file remains.
  r = runTool("stencildump", {mask, s.path("d")}, "", 16);
  EXPECT_EQ(r.err, "ERR! generate mask image file\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"i.bmp", "m.bin", "p.pal"}));
}

// Three 16 x 1 records whose second byte is their index, and the middle one has srcX 65535.
// stencildump must print one stencilgen line per record: the first in new mode, the rest in add
// mode, each naming prefix + two-digit index + .bmp and prefix + .pal.
TEST(Stencildump, WritesBitmapsAndPrintsTheRebuildingLines) {
  Scene s;
  std::string mask = s.path("m.bin");
  MaskSet set;
  for (uint16_t i = 0; i < 3; ++i) {
    MaskRecord& r = set.records.emplace_back();
    r.srcX = i == 1 ? 65535 : 1;
    r.srcY = 22;
    r.destX = 333;
    r.destY = 5;
    r.width = 16;
    r.height = 1;
    const uint8_t bits[2] = {0xFF, static_cast<uint8_t>(i)};
    r.bits.resize(2, bits);
  }
  std::vector<uint8_t> buffer(kMaskFileBufferSize);
  ByteBuffer b = makeByteBuffer(buffer.data(), kMaskFileBufferSize);
  ASSERT_TRUE(writeMaskSet(set, b));
  writeFile(mask, Bytes(buffer.begin(), buffer.begin() + b.position));

  ToolResult r = runTool("stencildump", {mask, s.path("m")});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  std::string m = s.path("m");
  // Each line carries detection index 1, srcX, srcY, destX and destY. 65535 appears whole, as an
  // unsigned number.
  EXPECT_EQ(r.out, "stencilgen mask.bin new \"" + m + "00.bmp\" \"" + m +
                       ".pal\" 1     1  22   333   5\n" + "stencilgen mask.bin add \"" + m +
                       "01.bmp\" \"" + m + ".pal\" 1   65535  22   333   5\n" +
                       "stencilgen mask.bin add \"" + m + "02.bmp\" \"" + m +
                       ".pal\" 1     1  22   333   5\n");
  Bytes bmp = readFile(m + "01.bmp");
  // A 62-byte header plus one row of 16 bits, padded to 4 bytes: 66 in all. The row is the
  // record's two bytes followed by two zeros.
  ASSERT_EQ(bmp.size(), 66u);
  EXPECT_EQ(Bytes(bmp.begin() + 62, bmp.end()), (Bytes{0xFF, 0x01, 0, 0}));

  // An empty mask file prints nothing and writes nothing.
  TempDir empty;
  // A count of 0: no line is printed and no bitmap or palette is written.
  writeFile(empty / "e.bin", Bytes{0, 0, 0, 0});
  r = runTool("stencildump", {empty / "e.bin", "x"}, empty.path());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(empty.list(), (std::vector<std::string>{"e.bin"}));
}

// Root ignores permission bits, so the mask file is bound read-only for the
// tool: a stencildump that opened its input for update would fail here.
TEST(Stencildump, ReadOnlyMaskFileIsDumpedAndLeftAlone) {
  if (!canBindReadOnly()) SKIP_WITHOUT_MOUNTS("no read-only bind mount can be made here");
  Scene s;
  std::string mask = s.path("m.bin");
  MaskSet set;
  MaskRecord& record = set.records.emplace_back();
  record.srcX = 1;
  record.srcY = 22;
  record.destX = 333;
  record.destY = 5;
  record.width = 16;
  record.height = 1;
  const uint8_t bits[2] = {0xF0, 0x0F};
  record.bits.resize(2, bits);
  std::vector<uint8_t> buffer(kMaskFileBufferSize);
  ByteBuffer b = makeByteBuffer(buffer.data(), kMaskFileBufferSize);
  ASSERT_TRUE(writeMaskSet(set, b));
  Bytes file(buffer.begin(), buffer.begin() + b.position);
  writeFile(mask, file);
  fs::permissions(mask, fs::perms(0444));

  // The working directory is the scene's, so the relative prefix m puts m00.bmp beside the mask.
  // The file must keep its bytes, and no other file may appear.
  ToolResult r = runToolOverReadOnly(mask, "stencildump", {mask, "m"}, s.dir.path());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "stencilgen mask.bin new \"m00.bmp\" \"m.pal\" 1     1  22   333   5\n");
  EXPECT_EQ(readFile(mask), file);
  EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"m.bin", "m00.bmp", "p.pal"}));
}

TEST(Stencildump, Failures) {
  Scene s;
  writeFile(s.path("bad.bin"), Bytes{0, 1, 0, 0});
  // The second mask's rows need 125000 bytes: the bitmaps are one batch, so
  // the first is not put in place either and no line is printed.
  // Two records, at 12 and at 24; the first is empty (0 x 0).
  Bytes big = {2, 0, 0, 0, 12, 0, 0, 0, 24, 0, 0, 0};
  for (int i = 0; i < 6; ++i) putU16(big, 0);
  Bytes rec1 = {0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0x09, 0x3D};  // 64 x 15625
  big.insert(big.end(), rec1.begin(), rec1.end());
  big.resize(24 + 12 + 125000, 0);
  writeFile(s.path("big.bin"), big);

  struct Case {
    std::string file, prefix, out, err;
  } cases[] = {
      {s.path("none.bin"), "x", "", "ERR! open your file\n"},
      {s.dir.path(), "x", "", "ERR! open your file\n"},
      {s.path("bad.bin"), "x", "", "ERR! your file is in invalid format\n"},
      {s.path("big.bin"), "q", "", "ERR! generate mask image file\n"},
  };
  for (const Case& c : cases) {
    // The cases cover a missing file, a directory, an invalid count and a bitmap that cannot be
    // built. Each exits 1 with its own message and prints nothing.
    ToolResult r = runTool("stencildump", {c.file, c.prefix}, s.dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitCode, 1);
  }
  EXPECT_FALSE(fileExists(s.path("q00.bmp")));
  EXPECT_FALSE(fileExists(s.path("q01.bmp")));
  // A prefix inside a directory that does not exist also fails with the bitmap message.
  ToolResult r = runTool("stencildump", {s.path("big.bin"), s.path("no/such/dir/q")});
  EXPECT_EQ(r.err, "ERR! generate mask image file\n");
  EXPECT_EQ(r.out, "");
}

TEST(Stencildump, PrintedLinesRebuildTheFile) {
  Scene s;
  std::string pal = s.path("p.pal"), original = s.path("orig.bin");
  // The image is a pattern of indices 4 and 9. Four masks are built from it by all three tools,
  // with negative, mixed and large numbers, and both detection indices.
  auto ring = [](int x, int y) -> uint8_t { return (x * x + y * y) % 7 < 3 ? 4 : 9; };
  std::string a = s.image("a.bmp", 23, 5, ring);
  std::string b = s.image("b.bmp", 40, 9, ring);
  expectOk("stencilgen", {original, "new", a, pal, "4", "1", "2", "3", "4"});
  expectOk("stencilgen2", {original, "add", b, pal, "9", "-2", "3", "20", "5", "-7", "8"});
  expectOk("stencilgen2", {original, "add", b, pal, "9", "6", "3", "30", "4", "11", "12"});
  expectOk("stencilgen3", {original, "add", a, pal, "4", "1", "13", "65535"});

  TempDir work;
  // The dump runs in an empty work directory with prefix m, so each printed line names m00.bmp and
  // so on, and m.pal.
  ToolResult dump = runTool("stencildump", {original, "m"}, work.path());
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // The palette the lines name: black is index 1 (the detection index), white 0.
  std::vector<Rgb> bw = testPaletteColors();
  // The dumped bitmaps are one-bit. Only entries 0 and 1 of this palette matter when stencilgen
  // reads them back with detection index 1.
  bw[0] = rgb(255, 255, 255);
  bw[1] = rgb(0, 0, 0);
  writeFile(work / "m.pal", makeRiffPalette(bw));

  std::istringstream lines(dump.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tool, word;
    std::vector<std::string> args;
    words >> tool;
    while (words >> word) {
      // Drops the first and last character of a quoted word. This works because the names here
      // hold no space and no escaped character.
      if (word.size() >= 2 && word.front() == '"') word = word.substr(1, word.size() - 2);
      args.push_back(word);
    }
    ASSERT_EQ(tool, "stencilgen");
    // Each line runs stencilgen in the work directory, so its relative mask.bin is built there.
    // The first line creates it and the later lines add to it.
    ToolResult r = runTool(tool, args, work.path());
    ASSERT_EQ(r.exitCode, 0) << line << r.err;
    ++count;
  }
  EXPECT_EQ(count, 4);
  // Rebuilding from the printed lines must give the original mask file byte for byte.
  EXPECT_EQ(readFile(work / "mask.bin"), readFile(original));
}

// Names holding $, `, " or \ are printed with a backslash before each, so the
// lines run by sh name exactly the files written and run nothing else.
TEST(Stencildump, PrintedNamesAreSafeForTheShell) {
  SKIP_UNLESS_SYSTEM_CAN(kPosixShellAndNames, "POSIX: \" and \\ in a folder name, and sh");
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string a = s.image("a.bmp", 16, 2, [](int x, int) -> uint8_t { return x % 2 ? 4 : 9; });
  expectOk("stencilgen", {mask, "new", a, pal, "4", "1", "2", "3", "4"});

  TempDir work;
  // The folder name holds $( ), backquotes, a double quote and a backslash. sh would expand or run
  // each of these inside double quotes unless it is escaped.
  const std::string folder = "a$(touch X)`touch Y`\"q\\";
  ASSERT_TRUE(fs::create_directory(work / folder));
  const std::string prefix = folder + "/m";
  ToolResult dump = runTool("stencildump", {mask, prefix}, work.path());
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "stencilgen mask.bin new \"a\\$(touch X)\\`touch Y\\`\\\"q\\\\/m00.bmp\" "
            "\"a\\$(touch X)\\`touch Y\\`\\\"q\\\\/m.pal\" 1     1   2     3   4\n");
  EXPECT_TRUE(fileExists(work / (prefix + "00.bmp")));
  // sh reads the two names back as they are, and runs nothing of them.
  writeFile(work / "lines.sh", "stencilgen() { printf '%s\\n' \"$3\" \"$4\"; }\n" + dump.out);
  // std::system returns 0 only when cd and sh both succeed.
  ASSERT_EQ(std::system(("cd '" + work.path() + "' && sh lines.sh > names.txt").c_str()), 0);
  const Bytes names = readFile(work / "names.txt");
  EXPECT_EQ(std::string(names.begin(), names.end()), prefix + "00.bmp\n" + prefix + ".pal\n");
  // If neither X nor Y exists, neither the $( ) nor the backquoted command was run.
  EXPECT_FALSE(fileExists(work / "X"));
  EXPECT_FALSE(fileExists(work / "Y"));
}

// A prefix with a control character (a line break would split a line) is
// refused before any bitmap is written.
TEST(Stencildump, PrefixesWithControlCharactersAreRefused) {
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string a = s.image("a.bmp", 16, 2, [](int x, int) -> uint8_t { return x % 2 ? 4 : 9; });
  expectOk("stencilgen", {mask, "new", a, pal, "4", "1", "2", "3", "4"});
  // A line break and a tab. Each is refused, and the empty working directory stays empty: no
  // bitmap and no palette.
  for (const std::string& bad : {std::string("m\nx"), std::string("\tm")}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    TempDir empty;
    ToolResult r = runTool("stencildump", {mask, bad}, empty.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ERR! generate mask image file\n");
    EXPECT_EQ(empty.list(), std::vector<std::string>{});
  }
}

// DEL splits no line but is refused with the other control characters; on
// Windows, where the lines are not for sh, names are printed as they are and
// a name may hold it.
TEST(Stencildump, PrefixWithDeleteIsRefused) {
  SKIP_UNLESS_SYSTEM_CAN(kPosixShellAndNames, "POSIX: the printed lines are for sh");
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string a = s.image("a.bmp", 16, 2, [](int x, int) -> uint8_t { return x % 2 ? 4 : 9; });
  expectOk("stencilgen", {mask, "new", a, pal, "4", "1", "2", "3", "4"});
  TempDir empty;
  // 0x7F, the DEL character, is refused the same way. The working directory stays empty.
  ToolResult r = runTool("stencildump", {mask, "m\x7f"}, empty.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERR! generate mask image file\n");
  EXPECT_EQ(empty.list(), std::vector<std::string>{});
}

// Two bitmap names of one run that lead to one file (m01.bmp a link to
// m00.bmp) are refused: the bitmaps are one batch, so the first is not
// written either, no line is printed, and the second never lands on it.
TEST(Stencildump, TwoBitmapNamesLeadingToOneFileAreRefused) {
  SKIP_UNLESS_SYSTEM_CAN(canMakeSymlinks(), "symbolic links");
  Scene s;
  std::string pal = s.path("p.pal"), mask = s.path("m.bin");
  std::string a = s.image("a.bmp", 16, 2, [](int x, int) -> uint8_t { return x % 2 ? 4 : 9; });
  expectOk("stencilgen", {mask, "new", a, pal, "4", "1", "2", "3", "4"});
  expectOk("stencilgen", {mask, "add", a, pal, "9", "5", "6", "7", "8"});

  TempDir work;
  // The link points at m00.bmp, which does not exist yet. Writing m00.bmp and then m01.bmp would
  // land both bitmaps on one file.
  fs::create_symlink("m00.bmp", fs::u8path(work / "m01.bmp"));
  ToolResult r = runTool("stencildump", {mask, "m"}, work.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERR! generate mask image file\n");
  // Only the link itself remains, and it is still a link: m00.bmp was never created.
  EXPECT_EQ(work.list(), std::vector<std::string>{"m01.bmp"});
  EXPECT_TRUE(isSymlink(work / "m01.bmp"));
}
