// beastpack end to end: the real program, run with empty standard input in a
// scratch directory, checked on standard output, standard error, exit status
// and the bytes of the file it writes (or does not write).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

#include "fixtures.h"
#include "planar_groups.h"
#include "system_features.h"
#include "tool_run.h"

namespace {

// The exact text beastpack writes to standard error on a usage error, with no newline after the
// prompt.
const std::string kUsage =
    "beastpack Rev.1\n\nUsage:beastpack ... \n            <your output amg.bin> \n"
    "            <your input amg.ini> \n\nPress ENTER to exit...";

// The size of what headerBytes builds: 30 + 6 sizes + key + zero + 110 numbers + 40 bytes of
// offsets = 188.
constexpr size_t kHeaderSize = 188;

// Colour indices, rows from the top, that differ from pixel to pixel.
std::vector<uint8_t> pattern(int32_t width, int32_t height, int modulus, int step = 1) {
  std::vector<uint8_t> indices;
  // Index i gets i * step mod modulus. With step 3 and modulus 16 a row starts 0, 3, 6, 9, 12, 15,
  // 2, so neighbouring pixels differ.
  for (int32_t i = 0; i < width * height; ++i)
    indices.push_back(static_cast<uint8_t>(i * step % modulus));
  return indices;
}

// A BMP holding `indices` at `bits` per pixel, with 1 << bits colour-table entries.
Bytes palettisedBmp(int32_t width, int32_t height, int bits, const std::vector<uint8_t>& indices,
                    bool topDown = false) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = bits;
  spec.topDown = topDown;
  // The colour table is deliberately unrelated to the indices: beastpack
  // must take the stored indices, not look colours up.
  for (int i = 0; i < (bits == 8 ? 256 : 1 << bits); ++i)
    spec.palette.push_back(rgb(255 - i % 256, (i * 37) % 256, 7));
  spec.pixels.assign(indices.begin(), indices.end());
  return makeBmp(spec);
}

// The encoded rows of a picture placed `margin` columns into a stored width
// of `storedWidth`, every other column holding the colour key.
Bytes framedData(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                 int32_t storedWidth, int32_t margin, uint8_t key) {
  // The grid starts as all colour key, and the picture is copied in at column margin. Only the low
  // four bits of each index are kept, so an 8-bit index 0x1C is stored as 0x0C.
  std::vector<uint8_t> grid(static_cast<size_t>(storedWidth * height), key);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      grid[y * storedWidth + margin + x] = indices[y * width + x] & 0x0F;
  // Each two stored columns make one byte: 32 columns give the 16 bytes per row that header sizes
  // expect.
  return planarFromIndices(grid);
}

// Mirrors the header fields. Numbers default to 100 each, and offsets to the front alone at 0.
struct Header {
  uint16_t flags = 0;
  std::array<uint8_t, 6> sizes{};  // front, side, attack: bytes per row, height
  uint8_t colorKey = 0;
  std::array<uint8_t, 110> numbers = filled(100);
  std::vector<int32_t> offsets{0};

  // std::array has no filling constructor, so the array is filled after it is built.
  static std::array<uint8_t, 110> filled(uint8_t value) {
    std::array<uint8_t, 110> a;
    a.fill(value);
    return a;
  }
};

// Byte layout: 0-3 zero, 4-5 flags, 6-29 zero, 30-35 sizes, 36 colour key, 37 zero, 38-147
// numbers, 148-187 ten offsets.
Bytes headerBytes(const Header& h) {
  Bytes out(4, 0);
  putU16(out, h.flags);
  out.resize(30, 0);
  out.insert(out.end(), h.sizes.begin(), h.sizes.end());
  out.push_back(h.colorKey);
  out.push_back(0);
  out.insert(out.end(), h.numbers.begin(), h.numbers.end());
  // Offsets beyond those given are written as -1, which the cast turns into 0xFFFFFFFF.
  for (size_t k = 0; k < 10; ++k)
    putU32(out, static_cast<uint32_t>(k < h.offsets.size() ? h.offsets[k] : -1));
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

void expectResult(const ToolResult& r, int exitCode, const std::string& out,
                  const std::string& err) {
  EXPECT_EQ(r.exitCode, exitCode);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
}

// Writes `ini` as amg.ini and runs "beastpack amg.bin amg.ini" in `dir`.
ToolResult pack(const TempDir& dir, const std::string& ini, long fileSizeLimit = -1) {
  writeFile(dir / "amg.ini", ini);
  // A file-size limit, where the test gives one, caps what the run may write, as in the full-disk
  // test's 200 bytes.
  return runTool("beastpack", {"amg.bin", "amg.ini"}, dir.path(), fileSizeLimit);
}

// A definition that names only the front picture, f.bmp.
std::string frontOnly(const std::string& moreLines = "") {
  return "[ALTMONGRAPH]\nfront=f.bmp\n" + moreLines;
}

// What beastpack prints for an untitled definition whose only picture, the front, converts.
const std::string kFrontPacked = "build '(untitled)' now.\npic front.\nok.\n";

// Each case gets a fresh TempDir, so an empty listing proves that nothing was written.
TEST(BeastpackTool, UsageWithFewerThanTwoArguments) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, std::vector<std::string>{"amg.bin"}}) {
    TempDir dir;
    expectResult(runTool("beastpack", args, dir.path()), 1, "", kUsage);
    EXPECT_TRUE(dir.list().empty());
  }
}

// The message repeats the name as typed: "../x/./none.ini" is not resolved or shortened.
TEST(BeastpackTool, MissingDefinitionFileIsReportedByItsTypedName) {
  TempDir dir;
  expectResult(runTool("beastpack", {"amg.bin", "none.ini"}, dir.path()), 1, "",
               "*ERR* .ini not found: none.ini\n");
  expectResult(runTool("beastpack", {"amg.bin", "../x/./none.ini"}, dir.path()), 1, "",
               "*ERR* .ini not found: ../x/./none.ini\n");
  EXPECT_TRUE(dir.list().empty());
}

TEST(BeastpackTool, DefinitionWithoutFrontPictureEndsAfterTheTitle) {
  struct Case {
    std::string ini;
    std::string title;
  };
  // Only the section [ALTMONGRAPH], in any case, is read. A front key in another section or on a
  // ';' line does not count, and neither does an empty FRONT=. Titles lose surrounding blanks and
  // one pair of quotes.
  const Case cases[] = {
      {"", "(untitled)"},
      {"[other]\nfront=f.bmp\n", "(untitled)"},
      {"[ALTMONGRAPH]\ntitle = Cave troll \nside=s.bmp\n", "Cave troll"},
      {"[altmongraph]\r\nTITLE=\"\"\r\nFRONT=\r\n", ""},
      {"[ALTMONGRAPH]\n;front=f.bmp\ntitle='Ogre'\n", "Ogre"},
      // Values are at most 2047 characters long: one more is cut.
      {"[ALTMONGRAPH]\ntitle=" + std::string(2047, 't') + "\n", std::string(2047, 't')},
      {"[ALTMONGRAPH]\ntitle=" + std::string(2048, 't') + "\n", std::string(2047, 't')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    TempDir dir;
    expectResult(pack(dir, c.ini), 1, "build '" + c.title + "' now.\n",
                 "*ERR* front picture must be specified.\n");
    // Only the definition remains, because the check comes before the output is opened.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"amg.ini"});
  }
}

// The output is opened before any picture is read, so the missing gone.bmp is never reached. A
// missing directory and a directory used as the output both give the same message.
TEST(BeastpackTool, UnwritableOutputIsReportedBeforeAnyPicture) {
  TempDir dir;
  writeFile(dir / "amg.ini", std::string("[ALTMONGRAPH]\ntitle=Ogre\nfront=gone.bmp\n"));
  std::filesystem::create_directory(dir / "adir");
  for (const char* output : {"nodir/amg.bin", "adir"}) {
    SCOPED_TRACE(output);
    expectResult(runTool("beastpack", {output, "amg.ini"}, dir.path()), 1, "build 'Ogre' now.\n",
                 "*ERR* open output file for writing.\n");
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"adir", "amg.ini"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "adir"));
}

// The stored width rounds up to a multiple of 16 pixels: 20 becomes 32, and the 12 spare columns
// split 6 and 6. The key is taken mod 16, so 25 gives 9.
TEST(BeastpackTool, FrontPicture20PixelsWideIsCentredBetweenColourKeyMargins) {
  TempDir dir;
  std::vector<uint8_t> indices = pattern(20, 2, 16, 3);
  writeFile(dir / "f.bmp", palettisedBmp(20, 2, 4, indices));
  expectResult(pack(dir, frontOnly("title=Ogre\ncolorkey=25\n")), 0,
               "build 'Ogre' now.\npic front.\nok.\n", "");

  Header header;
  // Sizes are bytes per row and rows: 32 columns give 16 bytes, over 2 rows.
  header.sizes = {16, 2, 0, 0, 0, 0};
  header.colorKey = 9;
  // Columns 0-5 and 26-31 of both rows are the colour key 9.
  Bytes data = framedData(20, 2, indices, 32, 6, 9);
  ASSERT_EQ(data.size(), 32u);
  EXPECT_EQ(readFile(dir / "amg.bin"), concat({headerBytes(header), data}));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "amg.ini", "f.bmp"}));
}

TEST(BeastpackTool, PacksAllFourPicturesWithTheirSizesOffsetsAndNumbers) {
  TempDir dir;
  std::vector<uint8_t> front = pattern(16, 3, 16, 5), side = pattern(13, 5, 256, 0x1C);
  std::vector<uint8_t> back = pattern(16, 3, 16, 7), attack = pattern(40, 2, 256, 11);
  writeFile(dir / "front.bmp", palettisedBmp(16, 3, 4, front));
  writeFile(dir / "side view.bmp", palettisedBmp(13, 5, 8, side));
  writeFile(dir / "back.bmp", palettisedBmp(16, 3, 4, back, /*topDown=*/true));
  writeFile(dir / "attack.bmp", palettisedBmp(40, 2, 8, attack, /*topDown=*/true));
  // Spaces around '=', CRLF line ends, a quoted name with a space, and a comment before the
  // section are all accepted. colorkey=-2 is stored as 14.
  expectResult(pack(dir,
                    "; a troll\r\n[ALTMONGRAPH]\r\ntitle=Troll\r\nfront=front.bmp\r\nside = \"side "
                    "view.bmp\"\r\n"
                    "back=back.bmp\r\nattack=attack.bmp\r\ncolorkey=-2\r\n"
                    "[00]\r\n0=0\r\n1=300\r\n2=-1\r\n3=12abc\r\n[07]\r\n5=77\r\n[10]\r\n9=255\r\n"),
               0, "build 'Troll' now.\npic front.\npic side.\npic back.\npic attack.\nok.\n", "");

  Header header;
  // The flags are 0x08 for side, 0x10 for back and 0x20 for attack; the front has no flag.
  header.flags = 0x0038;
  // The side's 13 pixels are stored in 16 columns (margin 1) and the attack's 40 in 48 (margin 4),
  // so rows take 8 and 24 bytes. The back has no size field.
  header.sizes = {8, 3, 8, 5, 24, 2};
  header.colorKey = 14;
  // Key k in section [NN] sets number NN * 10 + k: [07] 5 gives 75 and [10] 9 gives 109. 300 wraps
  // to 44, -1 to 255, and "12abc" leaves the default 100.
  header.numbers[0] = 0, header.numbers[1] = 44, header.numbers[2] = 255, header.numbers[3] = 100;
  header.numbers[75] = 77, header.numbers[109] = 255;
  // Each offset adds the previous picture's bytes: front 8 x 3 = 24, side 8 x 5 = 40 gives 64,
  // back 24 gives 88.
  header.offsets = {0, 24, 64, 88};
  EXPECT_EQ(readFile(dir / "amg.bin"),
            concat({headerBytes(header), framedData(16, 3, front, 16, 0, 14),
                    framedData(13, 5, side, 16, 1, 14), framedData(16, 3, back, 16, 0, 14),
                    framedData(40, 2, attack, 48, 4, 14)}));
}

TEST(BeastpackTool, FrontAndAttackOnlyLeaveTheSideFieldsZero) {
  TempDir dir;
  std::vector<uint8_t> front = pattern(20, 2, 16), attack = pattern(3, 1, 16, 5);
  writeFile(dir / "f.bmp", palettisedBmp(20, 2, 4, front));
  writeFile(dir / "a.bmp", palettisedBmp(3, 1, 4, attack));
  expectResult(pack(dir, frontOnly("attack=a.bmp\n")), 0,
               "build '(untitled)' now.\npic front.\npic attack.\nok.\n", "");

  Header header;
  header.flags = 0x0020;
  header.sizes = {16, 2, 0, 0, 8, 1};
  // Without a side, its size bytes stay 0 and the attack is the second offset: 32 = 16 bytes x 2
  // rows of front. The 3-pixel attack sits 6 columns into 16.
  header.offsets = {0, 32};
  EXPECT_EQ(readFile(dir / "amg.bin"),
            concat({headerBytes(header), framedData(20, 2, front, 32, 6, 0),
                    framedData(3, 1, attack, 16, 6, 0)}));
}

// 496 is the widest width taken (497 fails in failureCases) and needs no margin: 248 bytes per row
// over 255 rows.
TEST(BeastpackTool, LargestPictureIsConvertedWhole) {
  TempDir dir;
  std::vector<uint8_t> indices = pattern(496, 255, 256, 13);
  writeFile(dir / "f.bmp", palettisedBmp(496, 255, 8, indices));
  expectResult(pack(dir, frontOnly("colorkey=3\n")), 0, kFrontPacked, "");

  Header header;
  header.sizes = {248, 255, 0, 0, 0, 0};
  header.colorKey = 3;
  Bytes file = readFile(dir / "amg.bin");
  EXPECT_EQ(file.size(), kHeaderSize + 248u * 255u);
  EXPECT_EQ(file, concat({headerBytes(header), framedData(496, 255, indices, 496, 0, 3)}));
}

TEST(BeastpackTool, ExistingOutputIsReplacedWhole) {
  TempDir dir;
  std::vector<uint8_t> indices = pattern(16, 1, 16);
  writeFile(dir / "f.bmp", palettisedBmp(16, 1, 4, indices));
  writeFile(dir / "amg.bin", Bytes(5000, 0xEE));
  expectResult(pack(dir, frontOnly()), 0, kFrontPacked, "");

  Header header;
  header.sizes = {8, 1, 0, 0, 0, 0};
  EXPECT_EQ(readFile(dir / "amg.bin"),
            concat({headerBytes(header), Bytes{0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF}}));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "amg.ini", "f.bmp"}));
}

TEST(BeastpackTool, ExistingOutputKeepsItsMode) {
  SKIP_UNLESS_SYSTEM_CAN(kFileModesWork, "POSIX file modes");
  TempDir dir;
  writeFile(dir / "f.bmp", palettisedBmp(16, 1, 4, pattern(16, 1, 16)));
  writeFile(dir / "amg.bin", Bytes(5000, 0xEE));
  std::filesystem::permissions(dir / "amg.bin", std::filesystem::perms(0640));
  expectResult(pack(dir, frontOnly()), 0, kFrontPacked, "");
  EXPECT_EQ(readFile(dir / "amg.bin").size(), kHeaderSize + 8);
  // Replacing the file keeps its permission bits of 0640 rather than taking fresh defaults.
  EXPECT_EQ(std::filesystem::status(dir / "amg.bin").permissions(), std::filesystem::perms(0640));
}

TEST(BeastpackTool, NamesAreTakenFromTheCurrentDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir / "work/pics");
  std::filesystem::create_directory(dir / "out");
  writeFile(dir / "work/pics/f.bmp", palettisedBmp(16, 1, 4, pattern(16, 1, 16)));
  writeFile(dir / "work/amg.ini", std::string("[ALTMONGRAPH]\nfront=pics/f.bmp\n"));
  // The output path is taken from the run directory work, so the file lands in out/.
  expectResult(runTool("beastpack", {"../out/amg.bin", "amg.ini"}, dir / "work"), 0, kFrontPacked,
               "");
  EXPECT_EQ(readFile(dir / "out/amg.bin").size(), kHeaderSize + 8);

  // Picture names too are taken from the directory the tool runs in, not
  // from the definition file's.
  writeFile(dir / "amg.bin", std::string("earlier"));
  expectResult(runTool("beastpack", {"amg.bin", "work/amg.ini"}, dir.path()), 1,
               "build '(untitled)' now.\npic front.\n", "*ERR* image not found: pics/f.bmp\n");
  // The failed run leaves the earlier amg.bin unchanged and puts no output beside the definition.
  EXPECT_EQ(readFile(dir / "amg.bin"), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_FALSE(fileExists(dir / "work/amg.bin"));
}

// A definition, the pictures written before the run, and the exact standard output and error
// expected.
struct FailureCase {
  const char* name;
  std::string ini;
  std::map<std::string, Bytes> pictures;
  std::string out;
  std::string err;
};

// Each case fails on one picture after the lines for the pictures before it have been printed.
std::vector<FailureCase> failureCases() {
  const Bytes front = palettisedBmp(20, 2, 4, pattern(20, 2, 16));
  const std::string built = "build '(untitled)' now.\npic front.\n";
  const std::string notPal = "*ERR* your bitmap has to be either 4bpp or 8bpp.\n";
  const std::string tooLarge =
      "*ERR* your bitmap is too large to convert. must be (width<=510) and (height<=254).\n";
  // 18 and 20 pixels both store 32 columns, yet the back must match the front's own size.
  const std::string notSameSize = "*ERR* front and back pic has to be same size.\n";
  return {
      {"missing front", frontOnly(), {}, built, "*ERR* image not found: f.bmp\n"},
      {"missing side",
       frontOnly("side=gone.bmp\n"),
       {{"f.bmp", front}},
       built + "pic side.\n",
       "*ERR* image not found: gone.bmp\n"},
      {"not a bitmap",
       frontOnly(),
       {{"f.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}}},
       built,
       "*ERR* fail load bitmap.\n"},
      {"24 bits per pixel",
       frontOnly(),
       {{"f.bmp", makeIndexedBmp24(2, 2, {0, 1, 2, 3}, testPaletteColors())}},
       built,
       notPal},
      {"1 bit per pixel",
       frontOnly(),
       {{"f.bmp", palettisedBmp(8, 1, 1, pattern(8, 1, 2))}},
       built,
       notPal},
      {"497 pixels wide",
       frontOnly(),
       {{"f.bmp", palettisedBmp(497, 1, 8, pattern(497, 1, 256))}},
       built,
       tooLarge},
      {"attack 256 rows high",
       frontOnly("attack=a.bmp\n"),
       {{"f.bmp", front}, {"a.bmp", palettisedBmp(1, 256, 4, pattern(1, 256, 16))}},
       built + "pic attack.\n",
       tooLarge},
      {"back of another width, same stored width",
       frontOnly("back=b.bmp\n"),
       {{"f.bmp", front}, {"b.bmp", palettisedBmp(18, 2, 4, pattern(18, 2, 16))}},
       built + "pic back.\n",
       notSameSize},
      {"back of another height",
       frontOnly("side=f.bmp\nback=b.bmp\nattack=f.bmp\n"),
       {{"f.bmp", front}, {"b.bmp", palettisedBmp(20, 3, 8, pattern(20, 3, 16))}},
       built + "pic side.\npic back.\n",
       notSameSize},
  };
}

// Each case runs twice: in a directory holding only the inputs, which must stay so, and over an
// existing amg.bin, which must keep its bytes.
TEST(BeastpackTool, FailedPicturesLeaveNoNewFileAndAnOldOneUnchanged) {
  for (const FailureCase& c : failureCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : c.pictures) writeFile(dir / name, bytes);
    expectResult(pack(dir, c.ini), 1, c.out, c.err);
    std::vector<std::string> inputs = dir.list();
    // The inputs are the pictures plus amg.ini.
    EXPECT_EQ(inputs.size(), c.pictures.size() + 1);
    EXPECT_EQ(dir.list(), inputs);

    Bytes old = {'o', 'l', 'd', 0, 1, 2};
    writeFile(dir / "amg.bin", old);
    expectResult(pack(dir, c.ini), 1, c.out, c.err);
    EXPECT_EQ(readFile(dir / "amg.bin"), old);
    EXPECT_EQ(dir.list().size(), inputs.size() + 1);
  }
}

TEST(BeastpackTool, AFullDiskIsAWriteFailureThatKeepsTheOldFile) {
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  TempDir dir;
  // 20 x 2 pixels store 32 bytes, so the file needs 188 + 32 = 220 bytes, over the 200 allowed.
  writeFile(dir / "f.bmp", palettisedBmp(20, 2, 4, pattern(20, 2, 16)));
  const std::string out = "build '(untitled)' now.\npic front.\n";
  // 200 bytes of room: the header fits, the picture does not.
  expectResult(pack(dir, frontOnly(), 200), 1, out, "*ERR* file write failed.\n");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.ini", "f.bmp"}));

  writeFile(dir / "amg.bin", std::string("old"));
  expectResult(pack(dir, frontOnly(), 200), 1, out, "*ERR* file write failed.\n");
  // The old file survives the failed write, so the output is not rewritten in place.
  EXPECT_EQ(readFile(dir / "amg.bin"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "amg.ini", "f.bmp"}));
}

TEST(BeastpackTool, RunLengthEncodedPicturesAreExpanded) {
  // Runs, single pixels and rows with zeros that an encoder may skip.
  std::vector<uint8_t> indices = {
      3, 3, 3,  3,  3,  3,  3,  3,  3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 2, 3, 4, 5, 6, 7,
      8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0,  0,  0,  0,  0,  9,  9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The picture is 21 pixels wide and 4 rows high.
  ASSERT_EQ(indices.size(), 21u * 4u);
  Header header;
  header.sizes = {16, 4, 0, 0, 0, 0};
  header.colorKey = 6;
  // 21 pixels are stored in 32 columns: 11 spare columns, with 5 on the left and 6 on the right.
  Bytes expected = concat({headerBytes(header), framedData(21, 4, indices, 32, 5, 6)});
  for (uint32_t compression : {1u, 2u}) {
    for (bool skipZeros : {false, true}) {
      SCOPED_TRACE(testing::Message() << "compression " << compression << " skip " << skipZeros);
      BmpSpec spec;
      spec.width = 21;
      spec.height = 4;
      // BMP compression 1 is RLE8 and 2 is RLE4, so the depth must match the method.
      spec.bitsPerPixel = compression == 1 ? 8 : 4;
      spec.compression = compression;
      spec.rleSkipZeros = skipZeros;
      spec.palette = testPaletteColors();
      spec.pixels.assign(indices.begin(), indices.end());
      TempDir dir;
      writeFile(dir / "f.bmp", makeBmp(spec));
      expectResult(pack(dir, frontOnly("colorkey=6\n")), 0, kFrontPacked, "");
      EXPECT_EQ(readFile(dir / "amg.bin"), expected);
    }
  }
}

// The decoder suite holds one picture stored in several ways: uncompressed,
// RLE-compressed, top row first and with other header kinds. Each way must
// give the same output.
TEST(BeastpackTool, SuitePicturesGiveTheSameFileHoweverTheyAreStored) {
  std::string suite = std::string(TARNWICK_TESTDATA_DIR) + "/bmpsuite/g/";
  // Without the suite the test is skipped rather than failed.
  if (!std::filesystem::exists(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
  const std::vector<std::vector<std::string>> groups = {
      {"pal4.bmp", "pal4rle.bmp"},
      {"pal8.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8os2.bmp", "pal8v5.bmp"},
  };
  for (const auto& group : groups) {
    Bytes first;
    for (const std::string& name : group) {
      SCOPED_TRACE(name);
      TempDir dir;
      expectResult(pack(dir, "[ALTMONGRAPH]\nfront=" + suite + name + "\n"), 0, kFrontPacked, "");
      Bytes file = readFile(dir / "amg.bin");
      EXPECT_EQ(file.size(), kHeaderSize + 64u * 64u);  // 127 x 64 pixels, stored 128 wide
      // The first file of each group sets the bytes that every other member must equal.
      if (first.empty()) first = file;
      EXPECT_EQ(file, first);
    }
  }
}

}  // namespace
