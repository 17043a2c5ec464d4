// beastdump end to end: usage and messages, the bitmaps and definition file it
// writes, the round trip through beastpack for every combination of pictures,
// every width and colour key, and files it refuses without creating anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "definition.h"
#include "fixtures.h"
#include "group_encoding.h"
#include "ini_file.h"
#include "monster_samples.h"
#include "planar_groups.h"
#include "system_features.h"
#include "tool_run.h"

namespace {

const std::string kUsage =
    "Usage: beastdump <your amg.bin> <prefix for exposed files> [mspaint.pal]\n\n"
    "Press ENTER to exit...";
const std::string kMonsterMessage = "ERR! load from your amg file\n";
const std::string kPaletteMessage = "ERR! load from your pal file\n";
const std::string kOutputMessage = "ERR! generate your output file\n";
const char* const kSuffixes[4] = {"-front.bmp", "-side.bmp", "-back.bmp", "-attack.bmp"};

// The names beastdump prints for `present` pictures with `prefix`.
std::string writtenNames(const std::string& prefix, const std::array<bool, 4>& present) {
  std::string out;
  for (int view = 0; view < 4; ++view)
    if (present[view]) out += prefix + kSuffixes[view] + "\n";
  return out + prefix + ".ini\n";
}

// Front 20 x 2 (16 bytes per row), side 5 x 3 (8), back, attack 40 x 1 (24).
MonsterSample fullSample() {
  MonsterSample sample;
  sample.present = {true, true, true, true};
  sample.widths = {20, 5, 20, 40};
  sample.heights = {2, 3, 2, 1};
  sample.colorKey = 3;
  return sample;
}

void expectFailure(const ToolResult& result, const std::string& message) {
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, message);
}

// Runs beastdump on `amg` with prefix "d" in `dir`, then beastpack on d.ini,
// and expects the rebuilt file to equal `amg`.
void expectRoundTrip(const TempDir& dir, const Bytes& amg, const std::array<bool, 4>& present,
                     const std::string& prefix = "d") {
  writeFile(dir / "amg.bin", amg);
  ToolResult dump = runTool("beastdump", {"amg.bin", prefix}, dir.path());
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.out, writtenNames(prefix, present));
  EXPECT_EQ(dump.err, "");
  ToolResult pack = runTool("beastpack", {"again.bin", prefix + ".ini"}, dir.path());
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  ASSERT_EQ(readFile(dir / "again.bin"), amg);
}

// What beastpack does with a definition file written in `dir`, in this
// process: read it, convert the pictures it names, build the file.
Bytes rebuiltInProcess(const TempDir& dir, const std::string& ini) {
  MonsterDefinition def = readDefinition(loadIniFile(dir / ini));
  MonsterHeader header;
  header.colorKey = def.colorKey;
  header.numbers = def.numbers;
  const std::string* names[4] = {&def.front, &def.side, &def.back, &def.attack};
  const uint16_t flags[4] = {0, kSidePresent, kBackPresent, kAttackPresent};
  std::array<MonsterPicture, 4> pictures;
  std::vector<const MonsterPicture*> order;
  for (int view = 0; view < 4; ++view) {
    if (names[view]->empty()) continue;
    header.presenceFlags |= flags[view];
    pictures[view] = loadMonsterPicture(dir / *names[view], def.colorKey);
    order.push_back(&pictures[view]);
  }
  header.front = pictureSize(pictures[0]);
  if (!def.side.empty()) header.side = pictureSize(pictures[1]);
  if (!def.attack.empty()) header.attack = pictureSize(pictures[3]);
  BulkBytes file = buildMonsterFile(header, order);
  return std::vector<uint8_t>(file.begin(), file.end());
}

}  // namespace

TEST(Beastdump, TooFewArgumentsShowTheUsageAndTouchNothing) {
  TempDir dir;
  writeFile(dir / "amg.bin", makeMonsterFile(fullSample()));
  for (size_t count = 0; count < 2; ++count) {
    std::vector<std::string> args = {"amg.bin", "d"};
    args.resize(count);
    ToolResult result = runTool("beastdump", args, dir.path());
    EXPECT_EQ(result.exitCode, 1) << count;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsage);
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin"}));
  ToolResult help = runTool("beastdump", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, "Usage: beastdump <your amg.bin> <prefix for exposed files> [mspaint.pal]\n");
  EXPECT_EQ(runTool("beastdump", {"--version"}).out.rfind("beastdump (Tarnwick) ", 0), 0u);
}

TEST(Beastdump, EveryCombinationWidthAndColourKeyComesBackByteForByte) {
  // The present pictures cycle through all eight combinations and the colour
  // key through 0 to 15; the front, side and attack pictures present take the
  // widths 1, 2, 3, ... in turn until every width up to 496 has been seen.
  // Heights are small, with the tallest (255) now and then. beastdump always
  // runs; every eighth file is rebuilt by beastpack itself, the others by
  // beastpack's own steps in this process. Where a program start is dear the
  // tools run at every kSweepStride-th sample and the last.
  TempDir dir;
  int32_t nextWidth = 1;
  for (int32_t i = 0; nextWidth <= 496; ++i) {
    MonsterSample sample;
    sample.present = {true, (i & 1) != 0, (i & 2) != 0, (i & 4) != 0};
    for (int view : {0, 1, 3}) {
      if (!sample.present[view]) continue;
      sample.widths[view] = nextWidth <= 496 ? nextWidth++ : 1 + i;
      sample.heights[view] = (i + view) % 37 == 0 ? 255 : 1 + (i + view) % 4;
    }
    sample.colorKey = static_cast<uint8_t>(i % 16);
    sample.bitsPerPixel = i % 3 == 0 ? 8 : 4;
    sample.seed = static_cast<uint32_t>(i);
    SCOPED_TRACE("sample " + std::to_string(i));
    const Bytes amg = makeMonsterFile(sample);
    if (i % kSweepStride != 0 && nextWidth <= 496) continue;
    if (i % 8 == 0) {
      expectRoundTrip(dir, amg, sample.present);
      continue;
    }
    writeFile(dir / "amg.bin", amg);
    ToolResult dump = runTool("beastdump", {"amg.bin", "d"}, dir.path());
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    ASSERT_EQ(dump.out, writtenNames("d", sample.present));
    ASSERT_EQ(rebuiltInProcess(dir, "d.ini"), amg);
  }
}

TEST(Beastdump, FilesBuiltByBeastpackFromTheExamples) {
  TempDir dir;
  ToolResult pack =
      runTool("beastpack", {dir / "amg.bin", "beast-amg.ini"}, TARNWICK_SOURCE_DIR "/examples");
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  const Bytes amg = readFile(dir / "amg.bin");
  std::filesystem::create_directory(dir / "sub");
  // A prefix with a directory, and one with blanks at its start, which the
  // definition file keeps in quotes.
  expectRoundTrip(dir, amg, {true, true, true, true}, "sub/x");
  expectRoundTrip(dir, amg, {true, true, true, true}, "  spaced");
  const Bytes iniBytes = readFile(dir / "sub/x.ini");
  const std::string ini(iniBytes.begin(), iniBytes.end());
  EXPECT_EQ(ini.rfind("[ALTMONGRAPH]\ntitle=beastdump of amg.bin\nfront=sub/x-front.bmp\n"
                      "side=sub/x-side.bmp\nback=sub/x-back.bmp\nattack=sub/x-attack.bmp\n",
                      0),
            0u)
      << ini;
}

TEST(Beastdump, BitmapsShowTheStoredPicturesWithTheirColours) {
  TempDir dir;
  const Bytes amg = makeMonsterFile(fullSample());
  writeFile(dir / "amg.bin", amg);
  writeFile(dir / "p.pal", makeRiffPalette(testPaletteColors()));
  ASSERT_EQ(runTool("beastdump", {"amg.bin", "pal", "p.pal"}, dir.path()).exitCode, 0);
  ASSERT_EQ(runTool("beastdump", {"amg.bin", "def"}, dir.path()).exitCode, 0);

  // The default colours as 0xRRGGBB.
  const uint32_t kDefault[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const size_t rowBytes[4] = {16, 8, 16, 24}, heights[4] = {2, 3, 2, 1};
  size_t offset = 188;
  for (int view = 0; view < 4; ++view) {
    SCOPED_TRACE(kSuffixes[view]);
    const Bytes data(amg.begin() + offset, amg.begin() + offset + rowBytes[view] * heights[view]);
    offset += data.size();
    for (const std::string prefix : {"pal", "def"}) {
      const Bytes bmp = readFile(dir / (prefix + kSuffixes[view]));
      DecodedImage image;
      ASSERT_TRUE(decodeBmp(bmp.data(), bmp.size(), image));
      EXPECT_EQ(image.bitsPerPixel, 4);
      EXPECT_EQ(image.width, int32_t(rowBytes[view] * 2));
      EXPECT_EQ(image.height, int32_t(heights[view]));
      EXPECT_EQ(bytesOf(image.indices), indicesFromPlanar(data));
      for (int i = 0; i < 16; ++i) {
        const uint32_t rrggbb = bmp[56 + 4 * i] << 16 | bmp[55 + 4 * i] << 8 | bmp[54 + 4 * i];
        const Rgb own = testPaletteColors()[i];
        const uint32_t expected = prefix == "def"
                                      ? kDefault[i]
                                      : ((own & 0xFF) << 16 | (own & 0xFF00) | (own >> 16 & 0xFF));
        EXPECT_EQ(rrggbb, expected) << prefix << " colour " << i;
      }
    }
  }
}

TEST(Beastdump, InvalidFilesAreRefusedAndCreateNothing) {
  const Bytes good = makeMonsterFile(fullSample());
  ASSERT_EQ(good.size(), 188u + 32 + 24 + 32 + 24);
  struct Case {
    std::string name;
    std::function<void(Bytes&)> damage;
  };
  auto setU32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"short_header", [](Bytes& b) { b.resize(187); }},
      {"header_only", [](Bytes& b) { b.resize(188); }},
      {"first_bytes_not_zero", [](Bytes& b) { b[0] = 1; }},
      {"reserved_not_zero", [](Bytes& b) { b[29] = 1; }},
      {"byte_37_not_zero", [](Bytes& b) { b[37] = 1; }},
      {"unknown_flag", [](Bytes& b) { b[4] |= 0x01; }},
      {"unknown_high_flag", [](Bytes& b) { b[5] = 0x01; }},
      {"front_width_zero", [](Bytes& b) { b[30] = 0; }},
      {"front_width_not_groups", [](Bytes& b) { b[30] = 12; }},
      {"front_height_zero", [](Bytes& b) { b[31] = 0; }},
      {"side_flag_without_size", [](Bytes& b) { b[32] = 0, b[33] = 0; }},
      {"size_without_side_flag", [](Bytes& b) { b[4] &= ~0x08; }},
      {"attack_height_zero", [](Bytes& b) { b[35] = 0; }},
      {"colour_key_16", [](Bytes& b) { b[36] = 16; }},
      {"front_offset_not_zero", [&](Bytes& b) { setU32(b, 148, 8); }},
      {"side_offset_beyond_the_end", [&](Bytes& b) { setU32(b, 152, 100000); }},
      {"back_offset_overlapping", [&](Bytes& b) { setU32(b, 156, 0); }},
      {"unused_offset_not_minus_one", [&](Bytes& b) { setU32(b, 164, 0); }},
      {"side_larger_than_the_file", [](Bytes& b) { b[33] = 200; }},
      {"data_one_byte_short", [](Bytes& b) { b.pop_back(); }},
      {"data_one_byte_long", [](Bytes& b) { b.push_back(0); }},
      {"over_the_cap", [](Bytes& b) { b.resize(253149, 0); }},
  };
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.damage(bytes);
    writeFile(dir / "amg.bin", bytes);
    expectFailure(runTool("beastdump", {"amg.bin", "d"}, dir.path()), kMonsterMessage);
  }
  for (const std::string path : {"missing.bin", "folder", "/dev/zero"}) {
    SCOPED_TRACE(path);
    expectFailure(runTool("beastdump", {path, "d"}, dir.path()), kMonsterMessage);
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "folder"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(Beastdump, TheLargestFileIsRead) {
  MonsterSample sample;
  sample.present = {true, true, true, true};
  sample.widths = {496, 496, 0, 496};
  sample.heights = {255, 255, 0, 255};
  TempDir dir;
  const Bytes amg = makeMonsterFile(sample);
  ASSERT_EQ(amg.size(), 253148u);
  expectRoundTrip(dir, amg, sample.present);
}

TEST(Beastdump, PaletteFailuresComeAfterTheMonsterFile) {
  TempDir dir;
  writeFile(dir / "amg.bin", makeMonsterFile(fullSample()));
  writeFile(dir / "bad.pal", std::string("RIFF"));
  expectFailure(runTool("beastdump", {"amg.bin", "d", "bad.pal"}, dir.path()), kPaletteMessage);
  expectFailure(runTool("beastdump", {"amg.bin", "d", "none.pal"}, dir.path()), kPaletteMessage);
  expectFailure(runTool("beastdump", {"bad.pal", "d", "bad.pal"}, dir.path()), kMonsterMessage);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "bad.pal"}));
}

TEST(Beastdump, OutputsThatCannotBeWrittenLeaveNoFileBehind) {
  TempDir dir;
  const Bytes amg = makeMonsterFile(fullSample());
  writeFile(dir / "amg.bin", amg);
  writeFile(dir / "x.ini", amg);
  // A palette that the definition file's name would replace.
  writeFile(dir / "p.ini", makeRiffPalette(testPaletteColors()));
  // The last picture's name is a directory: no picture before it appears.
  std::filesystem::create_directory(dir / "y-attack.bmp");
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"amg.bin", "no/such/dir/d"}},
      {{"amg.bin", "y"}},
      {{"x.ini", "x"}},  // would replace its own input
      {{"amg.bin", "p", "p.ini"}},
      {{"amg.bin", "line\nbreak"}},
      {{"amg.bin", std::string(2040, 'n')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1].substr(0, 20));
    expectFailure(runTool("beastdump", c.args, dir.path()), kOutputMessage);
  }
  EXPECT_EQ(readFile(dir / "amg.bin"), amg);
  EXPECT_EQ(readFile(dir / "x.ini"), amg);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "p.ini", "x.ini", "y-attack.bmp"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "y-attack.bmp"));
}

TEST(Beastdump, AnOutputThatIsALinkToTheInputIsRefused) {
  SKIP_UNLESS_SYSTEM_CAN(canMakeSymlinks(), "symbolic links");
  TempDir dir;
  const Bytes amg = makeMonsterFile(fullSample());
  writeFile(dir / "amg.bin", amg);
  std::filesystem::create_symlink("amg.bin", dir / "z-side.bmp");
  expectFailure(runTool("beastdump", {"amg.bin", "z"}, dir.path()), kOutputMessage);
  EXPECT_EQ(readFile(dir / "amg.bin"), amg);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin", "z-side.bmp"}));
}

TEST(Beastdump, ExistingOutputsAreReplacedAndReadOnlyInputRead) {
  TempDir dir;
  MonsterSample sample = fullSample();
  sample.present = {true, false, true, false};
  const Bytes amg = makeMonsterFile(sample);
  writeFile(dir / "amg.bin", amg);
  std::filesystem::permissions(dir / "amg.bin", std::filesystem::perms(0444));
  writeFile(dir / "d-front.bmp", Bytes(9000, 1));
  writeFile(dir / "d.ini", std::string(5000, ';'));
  expectRoundTrip(dir, amg, sample.present);
  EXPECT_EQ(readFile(dir / "d-front.bmp").size(), 118u + 32);
}

TEST(Beastdump, WriteFailuresWhileTheFilesArePutInPlace) {
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  // A file-size limit stands in for a full disk. The bitmaps take 150 and
  // 142 bytes, the definition file more than 1000.
  TempDir dir;
  writeFile(dir / "amg.bin", makeMonsterFile(fullSample()));
  ToolResult none = runTool("beastdump", {"amg.bin", "d"}, dir.path(), 100);
  expectFailure(none, kOutputMessage);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin"}));

  // The bitmaps fit but the definition file does not: the outputs are one
  // batch, so none is put in place and no name is printed.
  ToolResult some = runTool("beastdump", {"amg.bin", "d"}, dir.path(), 200);
  expectFailure(some, kOutputMessage);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"amg.bin"}));
}
