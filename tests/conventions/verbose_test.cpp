// --verbose on the real programs: after each refusal's specified message one
// line names the file and the reason; without the option the same run prints
// the message alone; a verbose success adds its account on standard error and
// leaves standard output as it was. Also beastpack's --depfile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "tool_run.h"

namespace {

// One refusal case: a run that must exit 1, whose standard error without the option is exactly
// `message`, and with `--verbose` is `message` followed by `reason`. A `reason` ending in "\n" is
// compared whole; one without it is only the start of the added line.
struct Refusal {
  const char* label;
  const char* tool;
  std::vector<std::string> args;  // without --verbose
  const char* message;            // the specified message
  const char* reason;             // the line --verbose adds
};

// Every input named here is written by Fixture; names such as none.bmp, none.pal or no/o.pic are
// never created, so those runs fail at their open with the system's "No such file or directory"
// text.
const Refusal kRefusals[] = {
    {"tilegen_big", "tilegen", {"o.pic", "big.bmp", "pal.pal"}, "ERR! load from your image file\n",
     "tilegen: big.bmp: 400 x 2 pixels, over the limit of 320 x 1000\n"},
    {"tilegen_missing", "tilegen", {"o.pic", "none.bmp", "pal.pal"},
     "ERR! load from your image file\n", "tilegen: none.bmp: No such file or directory\n"},
    {"tilegen_tall", "tilegen", {"o.pic", "tall.bmp", "pal.pal"}, "ERR! pict construction\n",
     "tilegen: tall.bmp: 320 x 700 pixels: the picture needs 112004 bytes, over the picture file "
     "limit of 102400\n"},
    {"tilegen_folder", "tilegen", {"no/o.pic", "img.bmp", "pal.pal"}, "ERR! open your pict file\n",
     "tilegen: no/o.pic: No such file or directory\n"},
    {"tilegen2_palette", "tilegen2", {"o.pic", "img.bmp", "img.bmp"},
     "ERR! load from your pal file\n", "tilegen2: img.bmp: not a RIFF palette file (no RIFF chunk)\n"},
    {"stencilgen_damaged", "stencilgen", {"m.bin", "new", "bad.bmp", "pal.pal", "0", "0", "0", "0", "0"},
     "ERR! open your image file\n",
     "stencilgen: bad.bmp: BMP reader: rows past the end of the file\n"},
    {"stencilgen2_text", "stencilgen2",
     {"m.bin", "new", "amg.ini", "pal.pal", "0", "0", "0", "16", "4", "0", "0"},
     "ERR! open your image file\n",
     "stencilgen2: amg.ini: not a BMP, JPEG, PNG or GIF file, or damaged\n"},
    {"stencilgen3_palette", "stencilgen3", {"m.bin", "new", "img.bmp", "none.pal", "0", "0", "0", "0"},
     "ERR! open your palette file\n", "stencilgen3: none.pal: No such file or directory\n"},
    {"tiledump_gif", "tiledump", {"pic.bin", "pal.pal", "out.gif"},
     "ERR! your output name must end in .bmp or .png\n",
     "tiledump: out.gif: \".gif\" is neither .bmp nor .png\n"},
    {"beastpack_depth", "beastpack", {"o.amg", "deep.ini"}, "*ERR* your bitmap has to be either 4bpp or 8bpp.\n",
     "beastpack: img.bmp: 24 bits per pixel, not 4 or 8 (palette indices)\n"},
    {"beastpack_folder", "beastpack", {"no/o.amg", "amg.ini"}, "*ERR* open output file for writing.\n",
     "beastpack: no/o.amg: No such file or directory\n"},
    {"beastpack_picture", "beastpack", {"o.amg", "cut.ini"}, "*ERR* fail load bitmap.\n",
     "beastpack: bad.bmp: BMP reader: rows past the end of the file\n"},
    // The file added to is not one of the run's inputs (the palette would be
    // refused as an output before it is read).
    {"stencilgen_add_invalid", "stencilgen2",
     {"pic.bin", "add", "img.bmp", "pal.pal", "0", "0", "0", "16", "4", "0", "0"},
     "ERR! your file is in invalid format\n",
     "stencilgen2: pic.bin: not a mask data file: its count and records do not read back within "
     "the file\n"},
    {"stencilgen_output_is_input", "stencilgen2",
     {"pal.pal", "add", "img.bmp", "pal.pal", "0", "0", "0", "16", "4", "0", "0"},
     "ERR! open your file\n", "stencilgen2: pal.pal: also an input of this run\n"},
    {"tilegen_output_is_input", "tilegen", {"./img.bmp", "img.bmp", "pal.pal"},
     "ERR! open your pict file\n", "tilegen: ./img.bmp: also an input of this run\n"},
    {"stencildump_missing", "stencildump", {"none.bin", "pre"}, "ERR! open your file\n",
     "stencildump: none.bin: No such file or directory\n"},
    {"schemedump_folder", "schemedump", {"."}, "ERR! read your file\n",
     "schemedump: .: Is a directory\n"},
    {"schemegen_add_missing", "schemegen",
     {"none.bin", "add", "1", "2", "3", "4", "5", "6", "7", "8", "9", "(", ")", "(", ")"},
     "ERR! open your file\n", "schemegen: none.bin: No such file or directory\n"},
    {"schemegen_add_invalid", "schemegen",
     {"pal.pal", "add", "1", "2", "3", "4", "5", "6", "7", "8", "9", "(", ")", "(", ")"},
     "ERR! your file is in invalid format\n",
     "schemegen: pal.pal: not a skin definition file: its definitions do not read back within the "
     "file\n"},
    {"beastdump_missing", "beastdump", {"none.amg", "pre"}, "ERR! load from your amg file\n",
     "beastdump: none.amg: No such file or directory\n"},
    {"veskc_missing", "veskc", {"none.vesk"}, "Require a input.vesk exists.\n",
     "veskc: none.vesk: No such file or directory\n"},
};

class Fixture {
 public:
  // Builds every file the refusal cases and the success and depfile tests read, in one fresh
  // directory.
  Fixture() {
    writeFile(dir / "pal.pal", makeRiffPalette(testPaletteColors()));
    // The pixel vectors are zero-filled, so each image holds a single palette index; 40 x 6 gives
    // the 240 pixels and "1 distinct colours" that VerboseSuccess expects.
    std::vector<uint8_t> small(40 * 6), wide(400 * 2), tall(320 * 700);
    writeFile(dir / "img.bmp", makeIndexedBmp24(40, 6, small, testPaletteColors()));
    writeFile(dir / "big.bmp", makeIndexedBmp24(400, 2, wide, testPaletteColors()));
    writeFile(dir / "tall.bmp", makeIndexedBmp24(320, 700, tall, testPaletteColors()));
    // bad.bmp keeps only the first 60 bytes of img.bmp, so its header still reads while its rows
    // run past the end of the file, the reason stencilgen_damaged and beastpack_picture expect.
    Bytes bad = readFile(dir / "img.bmp");
    bad.resize(60);
    writeFile(dir / "bad.bmp", bad);
    // front.bmp is a 4-bit image of 5 x 3, and its pixels take the values 0 to 14, one per pixel.
    BmpSpec front;
    front.width = 5;
    front.height = 3;
    front.bitsPerPixel = 4;
    front.palette = testPaletteColors();
    for (int i = 0; i < 15; ++i) front.pixels.push_back(static_cast<uint32_t>(i));
    writeFile(dir / "front.bmp", makeBmp(front));
    // amg.ini points at the 4-bit front.bmp and is accepted, deep.ini at the 24-bit img.bmp
    // (beastpack_depth), and cut.ini at the cut bad.bmp (beastpack_picture).
    writeFile(dir / "amg.ini", std::string("[ALTMONGRAPH]\ntitle=t\nfront=front.bmp\n"));
    writeFile(dir / "deep.ini", std::string("[ALTMONGRAPH]\ntitle=t\nfront=img.bmp\n"));
    writeFile(dir / "cut.ini", std::string("[ALTMONGRAPH]\ntitle=t\nfront=bad.bmp\n"));
    // Made at its full size: growing a 4-byte vector drew a false
    // -Warray-bounds from mingw-w64's GCC 12 at -O3.
    Bytes picture(4 + 8 * 2, 0x5a);
    // pic.bin is 20 bytes: 16 and three zero bytes, then 16 bytes of 0x5a. stencilgen2 refuses it
    // as a mask data file to add to.
    picture[0] = 16;
    picture[1] = picture[2] = picture[3] = 0;
    writeFile(dir / "pic.bin", picture);
  }
  // The constructor body writes into `dir`, which works because members are constructed before the
  // body runs, wherever they are declared.
  TempDir dir;
};

class VerboseRefusals : public testing::TestWithParam<Refusal> {
 protected:
  // Google Test constructs the fixture anew for each case, so every run starts from an untouched
  // directory.
  Fixture f;
};

TEST_P(VerboseRefusals, AddOneReasonLineAfterTheMessage) {
  const Refusal& r = GetParam();
#ifdef _WIN32
  // The C library of Windows does not open a folder as a file, so the run
  // fails at its open ("ERR! open your file", "Permission denied").
  if (std::string(r.label) == "schemedump_folder")
    GTEST_SKIP() << "POSIX only: a folder opens as a file there and fails at its read";
#endif
  // The run without the option fixes the baseline: exit 1 and the specified message alone on
  // standard error.
  ToolResult plain = runTool(r.tool, r.args, f.dir.path());
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.err, r.message);

  // --verbose goes first because options stand in front of the positional arguments.
  std::vector<std::string> args = {"--verbose"};
  args.insert(args.end(), r.args.begin(), r.args.end());
  ToolResult verbose = runTool(r.tool, args, f.dir.path());
  EXPECT_EQ(verbose.exitCode, 1);
  // The option must not change standard output, only add to standard error.
  EXPECT_EQ(verbose.out, plain.out);
  const std::string expected = std::string(r.message) + r.reason;
  if (expected.back() == '\n') {
    EXPECT_EQ(verbose.err, expected);
  } else {  // the start of the line, then one line
    // rfind at position 0 returns 0 only when the standard error starts with the message and the
    // start of the reason line.
    EXPECT_EQ(verbose.err.rfind(expected, 0), 0u) << verbose.err;
    EXPECT_EQ(verbose.err.back(), '\n');
    // The first newline after that prefix must be the last character, so exactly one line follows
    // the message.
    EXPECT_EQ(verbose.err.find('\n', expected.size()), verbose.err.size() - 1) << verbose.err;
  }
}

// The label becomes the test name, so it must be unique among the cases and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tools, VerboseRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.label);
                         });

// A success keeps its "OK" line on standard output and puts one account line per file on standard
// error: the image (40 x 6 = 240 pixels, all of one index) and then the picture written.
TEST(VerboseSuccess, AccountOnStandardErrorOutputUnchanged) {
  Fixture f;
  ToolResult r = runTool("tilegen", {"--verbose", "o.pic", "img.bmp", "pal.pal"}, f.dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "OK\n");
  EXPECT_EQ(r.err,
            "tilegen: img.bmp: 40 x 6 pixels, 1 distinct colours, 240 of 240 pixels mapped "
            "exactly, every colour in the palette\n"
            "tilegen: o.pic: 148 bytes, stored width 48, column offset 0\n");
}

// The dependency file names the INI and the pictures, absolute, escaped for
// make; the monster file is the same as without the option.
TEST(Depfile, NamesTheDefinitionAndEveryPictureRead) {
  Fixture f;
  writeFile(f.dir / "my pic#1.bmp", readFile(f.dir / "front.bmp"));
  writeFile(f.dir / "two.ini",
            std::string("[ALTMONGRAPH]\ntitle=t\nfront=my pic#1.bmp\nattack=front.bmp\n"));
  // The run without --depfile gives the monster file and standard output that the run with it must
  // match byte for byte.
  ToolResult plain = runTool("beastpack", {"plain.amg", "two.ini"}, f.dir.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ToolResult r = runTool("beastpack", {"--depfile", "m.d", "m.amg", "two.ini"}, f.dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(readFile(f.dir / "m.amg"), readFile(f.dir / "plain.amg"));
  Bytes d = readFile(f.dir / "m.d");
  // Every name in the dependency file is absolute: the test directory followed by the file name.
  std::string at = f.dir.path() + "/";
#ifdef _WIN32
  // Absolute names are the system's own there: backslashes.
  for (char& c : at)
    if (c == '/') c = '\\';
#endif
  // The target comes first, then the prerequisites in the order read: the INI, the front picture,
  // the attack picture. Each line but the last ends in " \" and each continuation starts with two
  // spaces.
  EXPECT_EQ(std::string(d.begin(), d.end()),
            at + "m.amg: \\\n  " + at + "two.ini \\\n  " + at + "my\\ pic\\#1.bmp \\\n  " + at +
                "front.bmp\n");
}

}  // namespace
