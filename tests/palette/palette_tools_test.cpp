// palgen, paldump and palmap end to end: the golden cases of cases/ (an
// editor's palette file beside the paldump text of the palette palgen makes
// of it), palettes from images, every refusal with and without --verbose,
// the swatch, palmap's pictures read back by tilegen (the same picture file
// as from the image itself) and by beastpack in every picture position.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "fixtures.h"
#include "image_loader.h"
#include "image_writers.h"
#include "palette.h"
#include "palette_images.h"
#include "palette_mapping.h"
#include "planar_groups.h"
#include "tool_frame.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Each usage text is the whole standard error of a run whose arguments don't fit;
// SharedConventions cuts it at the blank line before "Press ENTER" to get the --help text.
const std::string kPalgenUsage =
    "Usage: palgen [--verbose] <new mspaint.pal> <#rrggbb> [#rrggbb ...]\n"
    "       palgen [--verbose] <new mspaint.pal> <your palette or image file>\n\n"
    "Press ENTER to exit...\n";
const std::string kPaldumpUsage =
    "Usage: paldump [--gpl] [--verbose] <your mspaint.pal> [new swatch.png or swatch.bmp]\n\n"
    "Press ENTER to exit...\n";
const std::string kPalmapUsage =
    "Usage: palmap [--nearest | --dither] [--diff <new diff.png>] [--verbose] "
    "<your BMP/PNG/JPEG/GIF> <mspaint.pal> <new out.bmp or out.png>\n\n"
    "Press ENTER to exit...\n";

// A 24-bit BMP of the picture: decoded, it gives exactly the picture's colours.
Bytes bmpOf(const RgbaImage& image) {
  // The picture's colours go in as 24-bit values with red in the low byte, as colorsOf gives them.
  BmpSpec spec;
  spec.width = static_cast<int32_t>(image.width);
  spec.height = static_cast<int32_t>(image.height);
  const std::vector<uint32_t> colors = colorsOf(image);
  spec.pixels.assign(colors.begin(), colors.end());
  return makeBmp(spec);
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One line of eight characters per colour, red from the low byte: 0x030201 gives "#010203\n"; the
// tests cut paldump's text by that width, so two lines are the first 16 characters.
std::string hexLines(const std::vector<Rgb>& colors) {
  std::string lines;
  char line[16];
  for (Rgb c : colors) {
    std::snprintf(line, sizeof line, "#%02x%02x%02x\n", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    lines += line;
  }
  return lines;
}

// A run is judged on all three at once: exit code, standard output and standard error.
void expectRun(const ToolResult& result, int exitCode, const std::string& out,
               const std::string& err) {
  EXPECT_EQ(result.exitCode, exitCode);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
}

class PaletteTools : public ::testing::Test {
 protected:
  // Each test starts with p.pal, a RIFF palette of the test colours; tests use it as the palette
  // input, and some check that it keeps its bytes.
  void SetUp() override { writeFile(dir / "p.pal", makeRiffPalette(testPaletteColors())); }

  // palgen into out.pal from `args`, then paldump's text of it.
  std::string paletteOf(const std::vector<std::string>& args) {
    // palgen's first positional is the palette it writes, so out.pal goes in front and the source
    // file or colours follow it.
    std::vector<std::string> all = {dir / "out.pal"};
    all.insert(all.end(), args.begin(), args.end());
    const ToolResult made = runTool("palgen", all);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "OK\n");
    // The palette comes back as paldump's text, so every comparison is against #rrggbb lines.
    const ToolResult shown = runTool("paldump", {dir / "out.pal"});
    EXPECT_EQ(shown.exitCode, 0);
    return shown.out;
  }

  TempDir dir;
};

}  // namespace

TEST_F(PaletteTools, GoldenCasesOfEditorPaletteFiles) {
  int cases = 0;
  // Each file in the cases directory other than the .expected ones is a source; its expected text
  // sits beside it under the same name plus .expected, and an empty or missing one stops the test.
  for (const auto& entry : fs::directory_iterator(TARNWICK_PALETTE_CASES)) {
    const fs::path source = entry.path();
    if (source.extension() == ".expected") continue;
    const Bytes expected = readFile(source.string() + ".expected");
    ASSERT_FALSE(expected.empty()) << "no expected output beside " << source;
    EXPECT_EQ(paletteOf({source.string()}), text(expected)) << source;
    ++cases;
  }
  // At least five cases, so a directory that has lost its files does not pass.
  EXPECT_GE(cases, 5);
}

TEST_F(PaletteTools, BinaryPaletteFilesAndColoursOnTheCommandLine) {
  const std::vector<Rgb> colors = testPaletteColors();
  // 768 bytes are 256 RGB triples; the test colours fill the front, red first, and the rest stays
  // zero.
  Bytes act(768, 0);
  for (size_t i = 0; i < colors.size(); ++i)
    for (int c = 0; c < 3; ++c) act[3 * i + c] = static_cast<uint8_t>(colors[i] >> (8 * c));
  writeFile(dir / "plain.act", act);
  EXPECT_EQ(paletteOf({dir / "plain.act"}), hexLines(colors));
  // The file is now 772 bytes, and palgen takes only its first two colours.
  act.insert(act.end(), {0, 2, 0xFF, 0xFF});  // two colours counted
  writeFile(dir / "counted", act);            // found by its content alone
  std::vector<Rgb> two = {colors[0], colors[1]};
  const std::string counted = paletteOf({dir / "counted"});
  // The two colours are the first two lines; the whole text is still 16 lines of 8 characters.
  EXPECT_EQ(counted.substr(0, 16), hexLines(two));
  EXPECT_EQ(counted.size(), 16u * 8);

  // A RIFF palette of 256 entries comes back as its first 16.
  std::vector<Rgb> many;
  for (int i = 0; i < 256; ++i) many.push_back(rgb(i, 255 - i, i / 2));
  writeFile(dir / "big.pal", makeRiffPalette(many));
  // Only the first 16 of the 256 entries are taken.
  EXPECT_EQ(paletteOf({dir / "big.pal"}),
            hexLines(std::vector<Rgb>(many.begin(), many.begin() + 16)));

  // Three colours given, then 13 filled in; #000000, #ffffff and #ff0000, already given, do not
  // appear a second time.
  EXPECT_EQ(paletteOf({"#000000", "#FFFFFF", "#ff0000"}),
            "#000000\n#ffffff\n#ff0000\n#800000\n#008000\n#808000\n#000080\n#800080\n"
            "#008080\n#c0c0c0\n#808080\n#00ff00\n#ffff00\n#0000ff\n#ff00ff\n#00ffff\n");
  // `--` ends the options: a palette named like one.
  const ToolResult dashed = runTool("palgen", {"--", "--odd.pal", "#010203"}, dir.path());
  expectRun(dashed, 0, "OK\n", "");
  EXPECT_EQ(readFile(dir / "--odd.pal").size(), 88u);
}

TEST_F(PaletteTools, PalettesOfImages) {
  // Indexed: the image's own table, in order.
  const RgbaImage pattern = patternImage(20, 6);
  // patternImage's indexed PNG and GIF carry the test colours as their table, and palgen takes
  // that table in its order.
  writeFile(dir / "indexed.png", makePng(pattern, PngKind::Palette));
  writeFile(dir / "indexed.gif", makeGif(pattern));
  BmpSpec bmp;
  bmp.width = 3;
  bmp.height = 1;
  // Only index 2 is used, yet palgen gives the whole three-entry table in order: three lines, 24
  // characters.
  bmp.bitsPerPixel = 4;
  bmp.palette = {rgb(9, 8, 7), rgb(1, 2, 3), rgb(4, 5, 6)};
  bmp.pixels = {2, 2, 2};
  writeFile(dir / "indexed.bmp", makeBmp(bmp));
  EXPECT_EQ(paletteOf({dir / "indexed.png"}), hexLines(testPaletteColors()));
  EXPECT_EQ(paletteOf({dir / "indexed.gif"}), hexLines(testPaletteColors()));
  EXPECT_EQ(paletteOf({dir / "indexed.bmp"}).substr(0, 24), hexLines(bmp.palette));
  // True colour with few colours: in the order they first appear.
  writeFile(dir / "few.bmp", makeIndexedBmp24(4, 1, {5, 3, 5, 0}, testPaletteColors()));
  const std::vector<Rgb> test = testPaletteColors();
  // Indices 5, 3, 5, 0 written as true colour: the colours come in the order they first appear,
  // the second 5 not repeated.
  EXPECT_EQ(paletteOf({dir / "few.bmp"}).substr(0, 24), hexLines({test[5], test[3], test[0]}));
  // Many colours: the quantizer, pinned (the same colours as the library's).
  writeFile(dir / "gradient.bmp", bmpOf(gradientImage()));
  // Pinned output of the quantizer on the 4096-colour gradient.
  EXPECT_EQ(paletteOf({dir / "gradient.bmp"}),
            "#1d1d1d\n#591939\n#185939\n#9b1e5c\n#555555\n#d91a7a\n#1e9b5d\n#965b78\n"
            "#5f967a\n#d85797\n#1ad97a\n#ac9aa3\n#55d796\n#e4a2c3\n#93dab7\n#d4e1db\n");
  writeFile(dir / "sprite.bmp", bmpOf(spriteImage()));
  EXPECT_EQ(paletteOf({dir / "sprite.bmp"}),
            "#191723\n#201e2a\n#27282d\n#4c2d2b\n#323a5a\n#713430\n#305936\n#404789\n"
            "#974036\n#4754b0\n#b7433b\n#5264df\n#408b47\n#db4b3f\n#44af53\n#4ccc5e\n");
  // A picture on which a median cut makes a colour twice: 16 distinct
  // colours, so the tools map each of them to its own index.
  writeFile(dir / "repeating.bmp", bmpOf(repeatingCutImage()));
  // The 19 pixels hold 17 distinct colours; the 16 lines must all differ, taken eight characters
  // at a time.
  std::string lines = paletteOf({dir / "repeating.bmp"});
  std::set<std::string> distinct;
  for (size_t at = 0; at + 8 <= lines.size(); at += 8) distinct.insert(lines.substr(at, 8));
  EXPECT_EQ(distinct.size(), 16u) << lines;
  // The account names the sprite's 622 distinct colours and says the 16 were chosen by quantizing.
  const ToolResult verbose = runTool("palgen", {"--verbose", dir / "v.pal", dir / "sprite.bmp"});
  expectRun(verbose, 0, "OK\n",
            "palgen: " + dir / "v.pal" +
                ": 16 colours from an image of 622 distinct colours, 16 chosen by quantizing\n");
}

// Palette files as editors really write them: a byte order mark in front of
// any text format, a list of 96 colours (768 bytes, the size of a Photoshop
// table), Paint.NET lists, GIMP files read to their end.
TEST_F(PaletteTools, PalgenReadsRealPaletteFiles) {
  // The UTF-8 byte order mark, put in front of each text format.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string first = "#0a141e\n#28323c\n";
  // Each file's first two colours are 10 20 30 and 40 50 60, that is #0a141e and #28323c; the
  // Paint.NET lines carry FF in front of the colour, and bom.hex's second line has no #.
  const std::pair<const char*, std::string> files[] = {
      {"bom.gpl", bom + "GIMP Palette\r\nName: x\r\n 10  20  30\tA\r\n 40  50  60\tB\r\n"},
      {"bom.pal", bom + "JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n40 50 60\r\n"},
      {"bom.hex", bom + "#0a141e\n28323c\n"},
      {"paint.net.txt",
       bom + "; paint.net Palette File\r\n; Lines that start with a semicolon are comments\r\n"
             "FF0A141E\r\nFF28323C\r\n"},
  };
  for (const auto& [name, text] : files) {
    writeFile(dir / name, text);
    EXPECT_EQ(paletteOf({dir / name}).substr(0, 16), first) << name;
  }
  std::string list;
  // 96 lines of eight characters make 768 bytes, the size of a binary table, so palgen must still
  // read this as a text list, as the expected hex lines check.
  for (int i = 0; i < 96; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "#%02x%02x%02x\n", i, 2 * i, 255 - i);
    list += line;
  }
  writeFile(dir / "list96.txt", list);
  ASSERT_EQ(readFile(dir / "list96.txt").size(), 768u);
  EXPECT_EQ(paletteOf({dir / "list96.txt"}), list.substr(0, 16 * 8));

  std::string many = "GIMP Palette\n";
  // 1000 colour lines; only the first 16 are taken, as the verbose line says.
  for (int i = 0; i < 1000; ++i) many += std::to_string(i % 256) + " 1 2\n";
  writeFile(dir / "many.gpl", many);
  expectRun(runTool("palgen", {"--verbose", dir / "v.pal", dir / "many.gpl"}), 0, "OK\n",
            "palgen: " + dir / "v.pal" +
                ": 16 colours from a GIMP palette of 1000 colours, the first 16 taken\n");
  struct Refused {
    const char* name;
    std::string text;
    std::string reason;
  };
  const Refused refused[] = {
      {"stray.gpl", many + "hello\n",
       "GIMP palette, line 1002: \"hello\" is neither a colour nor a comment"},
      {"header.gpl", "GIMP Palette\nName: empty\nColumns: 4\n#\n",
       "a GIMP palette header without colours"},
      {"header.pal", "JASC-PAL\r\n0100\r\n0\r\n", "a JASC palette header without colours"},
  };
  for (const Refused& r : refused) {
    writeFile(dir / r.name, r.text);
    // Each refusal gives exit 1, nothing on standard output, the ERR line and then the verbose
    // reason.
    expectRun(runTool("palgen", {"--verbose", dir / "o.pal", dir / r.name}), 1, "",
              "ERR! load from your palette or image file\npalgen: " + dir / r.name + ": " +
                  r.reason + "\n");
  }
  // None of the refused runs leaves o.pal behind.
  EXPECT_FALSE(fileExists(dir / "o.pal"));
}

// Wallpapers and photos larger than the pictures the other tools take; past
// palgen's limit, and for a file cut short, a reason that says so.
TEST_F(PaletteTools, PalgenTakesLargePicturesAndNamesItsLimits) {
  // 1920 x 1200 is 2304000 pixels, past the loader's own limit of 1048576 pixels, so palgen runs
  // with a larger one.
  writeFile(dir / "wallpaper.jpg", makeFlatJpeg(1920, 1200, true));
  expectRun(runTool("palgen", {"--verbose", dir / "w.pal", dir / "wallpaper.jpg"}), 0, "OK\n",
            "palgen: " + dir / "w.pal" +
                ": 16 colours from an image of 1 distinct colours, 15 filled in\n");
  // 1296 x 864 is 1119744 pixels, also past 1048576.
  writeFile(dir / "photo.gif", makeGif(patternImage(1296, 864)));
  EXPECT_EQ(paletteOf({dir / "photo.gif"}), hexLines(testPaletteColors()));

  // 4097 x 4096 is 16781312 pixels, just past 16777216, which is 4096 x 4096.
  writeFile(dir / "huge.jpg", makeFlatJpeg(4097, 4096, true));
  const Bytes flat = makeFlatJpeg(64, 64, true);
  // Only the first 100 bytes of a good JPEG, so the decoder runs out of data.
  writeFile(dir / "cut.jpg", Bytes(flat.begin(), flat.begin() + 100));
  const std::pair<const char*, std::string> cases[] = {
      {"huge.jpg", "4097 x 4096 pixels, over palgen's limit of 16777216 pixels"},
      {"cut.jpg", "JPEG decoder: "},
  };
  for (const auto& [name, reason] : cases) {
    const ToolResult run = runTool("palgen", {"--verbose", dir / "o.pal", dir / name});
    EXPECT_EQ(run.exitCode, 1);
    // starts_with, since the decoder's own words follow the prefix.
    EXPECT_TRUE(run.err.starts_with(
        "ERR! load from your palette or image file\npalgen: " + dir / name + ": " + reason))
        << run.err;
  }
  // The other tools call a cut JPEG a JPEG too.
  const ToolResult tilegen =
      runTool("tilegen", {"--verbose", dir / "o.pic", dir / "cut.jpg", dir / "p.pal"});
  EXPECT_TRUE(tilegen.err.starts_with(
      "ERR! load from your image file\ntilegen: " + dir / "cut.jpg" + ": JPEG decoder: "))
      << tilegen.err;
  EXPECT_FALSE(fileExists(dir / "o.pal"));
}

// Editors save palettes that repeat a colour: palgen and paldump take them,
// and say which entries the colour lookup never gives.
TEST_F(PaletteTools, RepeatedColoursAreNamed) {
  // Entries 0, 2 and 5 are black, 1 and 4 white, 3 is #090909; each message names the last of the
  // equal entries as the one the lookup gives, and black's message comes first, as its first entry
  // does.
  writeFile(dir / "twice.gpl", std::string("GIMP Palette\n0 0 0\n255 255 255\n0 0 0\n9 9 9\n"
                                           "255 255 255\n0 0 0\n"));
  const std::string lines =
      ": entries 0, 2 and 5 are all #000000: the colour lookup gives 5, never 0 or 2\n";
  const std::string white =
      ": entries 1 and 4 are both #ffffff: the colour lookup gives 4, never 1\n";
  expectRun(runTool("palgen", {dir / "t.pal", dir / "twice.gpl"}), 0, "OK\n",
            "palgen: " + dir / "t.pal" + lines + "palgen: " + dir / "t.pal" + white);
  const ToolResult dumped = runTool("paldump", {dir / "t.pal"});
  EXPECT_EQ(dumped.exitCode, 0);
  // paldump keeps the repeated entries in place.
  EXPECT_TRUE(dumped.out.starts_with("#000000\n#ffffff\n#000000\n")) << dumped.out;
  EXPECT_EQ(dumped.err, "paldump: " + dir / "t.pal" + lines + "paldump: " + dir / "t.pal" + white);
  // A palette of distinct colours: not a word.
  expectRun(runTool("paldump", {dir / "p.pal"}), 0, hexLines(testPaletteColors()), "");
}

TEST_F(PaletteTools, PalgenRefusals) {
  writeFile(dir / "junk.txt", std::string("hello\n"));
  fs::create_directory(dir / "folder");
  std::vector<std::string> seventeen = {dir / "o.pal"};
  // #000000 to #000009 and then #000000 to #000006: 17 colours, one more than a palette holds.
  for (int i = 0; i < 17; ++i) seventeen.push_back("#00000" + std::to_string(i % 10));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string verbose;  // the line --verbose adds
  };
  // The first three rows get the usage text: no colours, no arguments at all, and --gpl, which is
  // paldump's option, not palgen's.
  const Case cases[] = {
      {{}, kPalgenUsage, ""},
      {{dir / "o.pal"}, kPalgenUsage, ""},
      {{"--gpl", dir / "o.pal", "#000000"}, kPalgenUsage, ""},
      {{dir / "o.pal", "#00000g"},
       "ERR! invalid colour '#00000g'\n",
       "palgen: #00000g: a colour is # and six hexadecimal digits\n"},
      {{dir / "o.pal", "#000000", "fff"},
       "ERR! invalid colour 'fff'\n",
       "palgen: fff: a colour is # and six hexadecimal digits\n"},
      {seventeen, "ERR! more than 16 colours\n",
       "palgen: " + dir / "o.pal" + ": 17 colours given\n"},
      {{dir / "o.pal", dir / "junk.txt"},
       "ERR! load from your palette or image file\n",
       "palgen: " + dir / "junk.txt" +
           ": neither a palette file of a known kind nor an image the suite reads\n"},
      {{dir / "o.pal", dir / "none.gpl"},
       "ERR! load from your palette or image file\n",
       "palgen: " + dir / "none.gpl" + ": No such file or directory\n"},
      {{dir / "o.pal", dir / "p.pal", dir / "p.pal"},
       "ERR! give either colours or one file\n",
       "palgen: " + dir / "p.pal" + ": an argument after the source file\n"},
      {{dir / "p.pal", dir / "p.pal"},
       "ERR! open your pal file\n",
       "palgen: " + dir / "p.pal" + ": is the source file\n"},
      {{dir / "folder", "#000000"}, "ERR! open your pal file\n", ""},
      {{dir / "no/such/o.pal", "#000000"}, "ERR! open your pal file\n", ""},
  };
  const Bytes palette = readFile(dir / "p.pal");
  // Each row runs plain, where only the ERR line or the usage shows, then with --verbose in front,
  // usage rows excepted; where the table's verbose line is blank, only the prefix is checked,
  // since the rest is the system's wording.
  for (const Case& c : cases) {
    expectRun(runTool("palgen", c.args), 1, "", c.err);
    if (c.err == kPalgenUsage) continue;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--verbose");
    const ToolResult verbose = runTool("palgen", args);
    EXPECT_EQ(verbose.exitCode, 1);
    if (c.verbose.empty())
      EXPECT_TRUE(verbose.err.starts_with(c.err + "palgen: ")) << verbose.err;
    else
      EXPECT_EQ(verbose.err, c.err + c.verbose);
  }
  EXPECT_FALSE(fileExists(dir / "o.pal"));
  EXPECT_EQ(readFile(dir / "p.pal"), palette);
  // The refused runs wrote nothing in dir, and p.pal, used as a source and as an output name,
  // keeps its bytes.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "junk.txt", "p.pal"}));
}

TEST_F(PaletteTools, PaldumpTextGimpPaletteAndSwatch) {
  expectRun(runTool("paldump", {dir / "p.pal"}), 0, hexLines(testPaletteColors()), "");
  const ToolResult gpl = runTool("paldump", {"--gpl", dir / "p.pal"});
  EXPECT_EQ(gpl.exitCode, 0);
  // Name: p comes from the palette file's name; the first entry is 0 255 0.
  EXPECT_TRUE(gpl.out.starts_with("GIMP Palette\nName: p\nColumns: 4\n#\n  0 255   0\tIndex 0\n"))
      << gpl.out;
  // The GIMP text is a palette palgen reads back to the same colours.
  writeFile(dir / "back.gpl", gpl.out);
  // The GIMP text read back by palgen gives the same 16 colours.
  EXPECT_EQ(paletteOf({dir / "back.gpl"}), hexLines(testPaletteColors()));

  // The swatch format follows the ending in either case, as s.BMP shows.
  for (const char* name : {"s.png", "s.BMP"}) {
    expectRun(runTool("paldump", {dir / "p.pal", dir / name}), 0, hexLines(testPaletteColors()),
              "");
    const Bytes file = readFile(dir / name);
    DecodedImage swatch;
    // A BMP swatch decodes with decodeBmp, a PNG one only with the general loader.
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), swatch) ||
                decodeImage(file.data(), file.size(), swatch));
    ASSERT_EQ(swatch.width, 64);
    ASSERT_EQ(swatch.height, 64);
    for (int i = 0; i < 16; ++i) {  // the centre of cell i
      // Cells are 16 pixels wide in rows of four: cell 5 has its centre at (24, 24).
      const int x = (i % 4) * 16 + 8, y = (i / 4) * 16 + 8;
      EXPECT_EQ(swatch.colors[y * 64 + x], testPaletteColors()[i]) << name << " cell " << i;
    }
  }
  expectRun(runTool("paldump", {}), 1, "", kPaldumpUsage);
  // --diff belongs to palmap, so paldump shows its usage.
  expectRun(runTool("paldump", {"--diff", dir / "p.pal"}), 1, "", kPaldumpUsage);
  expectRun(runTool("paldump", {dir / "none.pal"}), 1, "", "ERR! load from your pal file\n");
  expectRun(runTool("paldump", {dir / "p.pal", dir / "s.gif"}), 1, "",
            "ERR! your swatch file must end in .png or .bmp\n");
  expectRun(runTool("paldump", {dir / "p.pal", dir / "no/s.png"}), 1, "",
            "ERR! generate your swatch file\n");
  // Given the swatch as its palette, paldump says in verbose mode what the file lacks.
  expectRun(runTool("paldump", {"--verbose", dir / "s.png"}), 1, "",
            "ERR! load from your pal file\n"
            "paldump: " +
                dir / "s.png" + ": not a RIFF palette file (no RIFF chunk)\n");
  // A refused swatch ending writes nothing.
  EXPECT_FALSE(fileExists(dir / "s.gif"));
}

// tilegen reads palmap's picture back to the very picture file it makes of
// the image itself, whatever the image's format: the indices are the same.
TEST_F(PaletteTools, PalmapGivesTilegensIndices) {
  const std::pair<const char*, Bytes> images[] = {
      {"sprite.png", makePng(spriteImage(), PngKind::Rgb)},
      {"gradient.bmp", bmpOf(gradientImage())},
      {"pattern.gif", makeGif(patternImage(33, 5))},
      {"flat.jpg", makeFlatJpeg(40, 16, true)},
  };
  for (const auto& [name, bytes] : images) {
    writeFile(dir / name, bytes);
    for (const char* out : {"m.bmp", "m.png"}) {
      expectRun(runTool("palmap", {dir / name, dir / "p.pal", dir / out}), 0, "OK\n", "");
      // direct.pic and mapped.pic are overwritten on each pass, so each comparison sees only this
      // image and this output format.
      expectRun(runTool("tilegen", {dir / "direct.pic", dir / name, dir / "p.pal"}), 0, "OK\n", "");
      expectRun(runTool("tilegen", {dir / "mapped.pic", dir / out, dir / "p.pal"}), 0, "OK\n", "");
      EXPECT_EQ(readFile(dir / "mapped.pic"), readFile(dir / "direct.pic")) << name << " " << out;
    }
  }
}

// palmap --nearest gives every pixel its nearest entry (worked out here by
// hand); --dither only palette colours too. Read back by tilegen and shown by
// tiledump, both pictures keep their indices.
TEST_F(PaletteTools, PalmapNearestAndDitherKeepTheirIndicesThroughTilegen) {
  Palette palette;
  const std::vector<Rgb> test = testPaletteColors();
  // The colours of p.pal, for working out the expected indices here.
  std::copy(test.begin(), test.end(), palette.colors.begin());
  const std::pair<const char*, Bytes> images[] = {
      {"sprite.png", makePng(spriteImage(), PngKind::Rgb)},
      {"gradient.bmp", bmpOf(gradientImage())},
      {"ramp.bmp", bmpOf(greyRamp(320, 24))},
  };
  for (const auto& [name, bytes] : images) {
    writeFile(dir / name, bytes);
    DecodedImage image;
    // BMP inputs go through decodeBmp, the others through the general loader; image.colors then
    // holds one colour per pixel.
    ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), image) ||
                decodeImage(bytes.data(), bytes.size(), image));
    for (const char* mapping : {"--nearest", "--dither"}) {
      const std::string what = std::string(name) + " " + mapping;
      expectRun(runTool("palmap", {mapping, dir / name, dir / "p.pal", dir / "m.bmp"}), 0, "OK\n",
                "");
      const Bytes mappedFile = readFile(dir / "m.bmp");
      DecodedImage mapped;
      ASSERT_TRUE(decodeBmp(mappedFile.data(), mappedFile.size(), mapped)) << what;
      ASSERT_EQ(mapped.indices.size(), image.colors.size()) << what;
      // The mapping is part of the loop condition, so --dither skips this check and is judged by
      // the round trip below.
      for (size_t i = 0; std::string(mapping) == "--nearest" && i < image.colors.size(); ++i)
        ASSERT_EQ(mapped.indices[i], nearestIndexByHand(palette.colors, image.colors[i]))
            << what << " pixel " << i;
      expectRun(runTool("tilegen", {dir / "m.pic", dir / "m.bmp", dir / "p.pal"}), 0, "OK\n", "");
      // tiledump prints the path of the picture it wrote.
      expectRun(runTool("tiledump", {dir / "m.pic", dir / "p.pal", dir / "back.bmp"}), 0,
                dir / "back.bmp" + "\n", "");
      const Bytes backFile = readFile(dir / "back.bmp");
      DecodedImage back;
      ASSERT_TRUE(decodeBmp(backFile.data(), backFile.size(), back)) << what;
      // tiledump's picture may be larger, so each picture is indexed by its own width.
      ASSERT_GE(back.width, mapped.width);
      ASSERT_GE(back.height, mapped.height);
      for (int32_t y = 0; y < mapped.height; ++y)
        for (int32_t x = 0; x < mapped.width; ++x)
          ASSERT_EQ(back.indices[y * back.width + x], mapped.indices[y * mapped.width + x])
              << what << " at " << x << ", " << y;
    }
  }
}

TEST_F(PaletteTools, PalmapMappingsTakeTheDiffPictureAndTheAccount) {
  writeFile(dir / "sprite.bmp", bmpOf(spriteImage()));
  for (const char* mapping : {"--nearest", "--dither"}) {
    const ToolResult run = runTool("palmap", {"--verbose", mapping, "--diff", dir / "d.png",
                                              dir / "sprite.bmp", dir / "p.pal", dir / "o.png"});
    EXPECT_EQ(run.exitCode, 0) << mapping;
    EXPECT_EQ(run.out, "OK\n");
    // Only the start of the account is fixed; the rest depends on the mapping.
    EXPECT_TRUE(run.err.starts_with("palmap: " + dir / "sprite.bmp" +
                                    ": 48 x 40 pixels, 622 distinct colours, "))
        << run.err;
    DecodedImage diff;
    const Bytes file = readFile(dir / "d.png");
    ASSERT_TRUE(decodeImage(file.data(), file.size(), diff)) << mapping;
    EXPECT_EQ(diff.width, 48);
  }
  // One mapping at a time; nothing is written otherwise.
  expectRun(runTool("palmap",
                    {"--nearest", "--dither", dir / "sprite.bmp", dir / "p.pal", dir / "x.png"}),
            1, "", "ERR! give --nearest or --dither, not both\n");
  // Refused before anything is written: x.png does not exist.
  EXPECT_FALSE(fileExists(dir / "x.png"));
}

TEST_F(PaletteTools, PalmapDiffPictureAndAccount) {
  const std::vector<Rgb> test = testPaletteColors();
  // exact, exact, 20 away in red, 255 away in blue
  BmpSpec spec;
  spec.width = 4;
  spec.height = 1;
  // test[3] + 20 adds to the low byte, red; the fourth pixel keeps red and green of test[4] and
  // replaces its blue byte with its complement.
  spec.pixels = {test[1], test[2], test[3] + 20, (test[4] & 0xFFFF) | (test[4] >> 16 ^ 0xFF) << 16};
  writeFile(dir / "i.bmp", makeBmp(spec));
  const ToolResult run = runTool("palmap", {"--verbose", "--diff", dir / "d.bmp", dir / "i.bmp",
                                            dir / "p.pal", dir / "o.bmp"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "OK\n");
  EXPECT_TRUE(run.err.starts_with("palmap: " + dir / "i.bmp" +
                                  ": 4 x 1 pixels, 4 distinct colours, 2 of 4 pixels mapped "
                                  "exactly, largest distance "))
      << run.err;
  const Bytes diff = readFile(dir / "d.bmp");
  DecodedImage decoded;
  ASSERT_TRUE(decodeBmp(diff.data(), diff.size(), decoded));
  ASSERT_EQ(decoded.indices.size(), 4u);
  EXPECT_EQ(decoded.indices[0], 0);
  EXPECT_EQ(decoded.indices[1], 0);
  EXPECT_EQ(decoded.indices[2], 2);  // 20 away: 16 to 31
  // 255 away lands at index 8 or later.
  EXPECT_GE(decoded.indices[3], 8);
  // The diff picture's palette is kDistanceColors, whatever the input.
  EXPECT_EQ(decoded.palette, std::vector<uint32_t>(kDistanceColors.begin(), kDistanceColors.end()));
}

TEST_F(PaletteTools, PalmapRefusals) {
  writeFile(dir / "i.bmp", makeIndexedBmp24(2, 2, {0, 1, 2, 3}, testPaletteColors()));
  // 497 x 2 and 2 x 1001: each one pixel past the 496 x 1000 that palmap takes.
  writeFile(dir / "wide.png", makePng(patternImage(497, 2), PngKind::Rgb));
  writeFile(dir / "tall.png", makePng(patternImage(2, 1001), PngKind::Rgb));
  BmpSpec sixteen;
  // A one-pixel 16-bit BMP, a depth palmap refuses.
  sixteen.bitsPerPixel = 16;
  sixteen.pixels = {0};
  writeFile(dir / "16.bmp", makeBmp(sixteen));
  writeFile(dir / "text.txt", std::string("not an image\n"));
  const std::string image = dir / "i.bmp", pal = dir / "p.pal", out = dir / "o.bmp";
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string verbose;
  };
  const Case cases[] = {
      {{image, pal}, kPalmapUsage, ""},
      {{"--gpl", image, pal, out}, kPalmapUsage, ""},
      {{image, pal, out, "--diff"}, "", ""},  // an option after the first positional is not one
      {{dir / "none.png", pal, out},
       "ERR! load from your image file\n",
       dir / "none.png" + ": No such file or directory"},
      {{dir / "wide.png", pal, out},
       "ERR! load from your image file\n",
       dir / "wide.png" + ": 497 x 2 pixels, over the limit of 496 x 1000"},
      {{dir / "tall.png", pal, out},
       "ERR! load from your image file\n",
       dir / "tall.png" + ": 2 x 1001 pixels, over the limit of 496 x 1000"},
      {{dir / "16.bmp", pal, out},
       "ERR! load from your image file\n",
       dir / "16.bmp" + ": 16 bits per pixel, not 1, 4, 8, 24 or 32"},
      {{dir / "text.txt", pal, out},
       "ERR! load from your image file\n",
       dir / "text.txt" + ": not a BMP, JPEG, PNG or GIF file, or damaged"},
      {{image, image, out},
       "ERR! load from your pal file\n",
       image + ": not a RIFF palette file (no RIFF chunk)"},
      {{image, pal, dir / "o.gif"},
       "ERR! your output file must end in .bmp or .png\n",
       dir / "o.gif" + ": no .bmp or .png ending"},
      {{"--diff", dir / "d.jpg", image, pal, out},
       "ERR! your diff file must end in .bmp or .png\n",
       dir / "d.jpg" + ": no .bmp or .png ending"},
      {{image, pal, dir / "i.bmp"},
       "ERR! generate your output file\n",
       image + ": is one of the inputs"},
      {{"--diff", out, image, pal, out},
       "ERR! generate your diff file\n",
       out + ": is one of the inputs or the output"},
      {{image, pal, dir / "no/o.png"}, "ERR! generate your output file\n", ""},
  };
  const Bytes before = readFile(image);
  for (const Case& c : cases) {
    if (c.err.empty()) {  // the trailing "--diff" is a fourth argument, ignored
      expectRun(runTool("palmap", c.args), 0, "OK\n", "");
      // Removed so that the final check that no output was left holds.
      fs::remove(out);
      continue;
    }
    expectRun(runTool("palmap", c.args), 1, "", c.err);
    if (c.err == kPalmapUsage) continue;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--verbose");
    const ToolResult verbose = runTool("palmap", args);
    EXPECT_EQ(verbose.exitCode, 1);
    if (c.verbose.empty())
      EXPECT_TRUE(verbose.err.starts_with(c.err + "palmap: ")) << verbose.err;
    else
      EXPECT_EQ(verbose.err, c.err + "palmap: " + c.verbose + "\n");
  }
  // i.bmp, named as the output in one row, keeps its bytes, and no refused run leaves o.bmp or
  // o.gif.
  EXPECT_EQ(readFile(image), before);
  EXPECT_FALSE(fileExists(out));
  EXPECT_FALSE(fileExists(dir / "o.gif"));
}

// beastpack packs palmap's BMPs as they are, in every picture position, up to
// its widest picture (496) and tallest (255), and stores palmap's indices.
TEST_F(PaletteTools, BeastpackTakesPalmapPictures) {
  struct Picture {
    const char* key;
    const char* image;
    Bytes bytes;
    int32_t width, height;
  };
  Picture pictures[] = {
      {"front", "front.png", makePng(patternImage(496, 255), PngKind::Rgb), 496, 255},
      {"side", "side.gif", makeGif(patternImage(33, 20)), 33, 20},
      {"back", "back.jpg", makeFlatJpeg(496, 255, true), 496, 255},
      {"attack", "attack-art.bmp",
       makeIndexedBmp24(17, 3, std::vector<uint8_t>(51, 7), testPaletteColors()), 17, 3},
  };
  Palette palette;
  const std::vector<Rgb> test = testPaletteColors();
  std::copy(test.begin(), test.end(), palette.colors.begin());
  // colorkey 5 is the index the packed grids are padded with, as the expected grid below shows.
  std::string ini = "[ALTMONGRAPH]\ncolorkey = 5\n";
  std::vector<std::vector<uint8_t>> expected;
  for (const Picture& p : pictures) {
    writeFile(dir / p.image, p.bytes);
    const std::string bmp = std::string(p.key) + ".bmp";
    expectRun(runTool("palmap", {dir / p.image, dir / "p.pal", dir / bmp}), 0, "OK\n", "");
    ini += std::string(p.key) + " = " + bmp + "\n";
    DecodedImage decoded;
    ASSERT_TRUE(decodeBmp(p.bytes.data(), p.bytes.size(), decoded) ||
                decodeImage(p.bytes.data(), p.bytes.size(), decoded));
    IndexGrid indices;
    // The expected indices are worked out in this process from the same decoded picture, with both
    // trailing arguments null.
    mapToPalette(decoded, palette, indices, nullptr, nullptr);
    expected.emplace_back(indices.indices.begin(), indices.indices.end());
  }
  writeFile(dir / "amg.ini", ini);
  // Run in dir, so amg.bin and the picture names in amg.ini are relative to it.
  expectRun(runTool("beastpack", {"amg.bin", "amg.ini"}, dir.path()), 0,
            "build '(untitled)' now.\npic front.\npic side.\npic back.\npic attack.\nok.\n", "");
  const Bytes amg = readFile(dir / "amg.bin");
  ASSERT_GT(amg.size(), 188u);
  // The pictures' data follow one another from byte 188, in the order of the ini's keys.
  size_t offset = 188;
  for (size_t k = 0; k < 4; ++k) {
    const Picture& p = pictures[k];
    // Widths are stored rounded up to 16 with the picture centred: 33 becomes 48 with a margin of
    // 7, 17 becomes 32 with 7, and 496 stays with none.
    const int32_t stored = (p.width + 15) / 16 * 16, margin = (stored - p.width) / 2;
    // The margins keep the colorkey 5.
    std::vector<uint8_t> grid(static_cast<size_t>(stored * p.height), 5);
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x)
        grid[y * stored + margin + x] = expected[k][y * p.width + x];
    const Bytes data = planarFromIndices(grid);
    ASSERT_LE(offset + data.size(), amg.size());
    EXPECT_EQ(Bytes(amg.begin() + offset, amg.begin() + offset + data.size()), data) << p.key;
    offset += data.size();
  }
  // The last picture ends the file.
  EXPECT_EQ(offset, amg.size());
}

// The conventions every tool shares, on the three new ones: --help and
// --version, an unknown option, standard output checked at the end.
TEST_F(PaletteTools, SharedConventions) {
  const std::pair<const char*, std::string> tools[] = {
      {"palgen", kPalgenUsage}, {"paldump", kPaldumpUsage}, {"palmap", kPalmapUsage}};
  for (const auto& [tool, usage] : tools) {
    // --help prints the usage without the trailing prompt, on standard output, and exits 0.
    const std::string help = usage.substr(0, usage.find("\n\nPress ENTER")) + "\n";
    expectRun(runTool(tool, {"--help"}), 0, help, "");
    expectRun(runTool(tool, {"--version"}), 0,
              std::string(tool) + " (Tarnwick) " + std::string(tarnwickVersion()) + "\n", "");
    // --colour is an option of none of them: usage, exit 1.
    expectRun(runTool(tool, {"--colour", "a", "b", "c"}), 1, "", usage);
  }
#ifdef _WIN32
  // There the preparation runs in the test itself (no fork): its own
  // standard output would go to the full device.
  GTEST_SKIP() << "POSIX only: /dev/full as standard output";
#endif
  // The preparation puts /dev/full on standard output, where every write fails for lack of space,
  // so paldump must find the failed write when it checks at the end and exit 1.
  const ToolResult full = runToolPrepared("paldump", {dir / "p.pal"}, "", -1, [] {
    const int fd = open("/dev/full", O_WRONLY);
    return fd >= 0 && dup2(fd, 1) == 1;
  });
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "paldump: write error on standard output: No space left on device\n");
}
