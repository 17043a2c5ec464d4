// The fixtures the conventions tests share (conventions_test.cpp on every
// system, conventions_posix_test.cpp where POSIX is): a scratch directory
// with a valid input of every kind, the tools with arguments that succeed,
// and the inputs of each reader that has a cap.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "fixtures.h"
#include "tool_run.h"

// A scratch directory with a valid input of every kind: pal.pal, img.bmp,
// mask.bin, skin.bin, amg.ini with its picture front.bmp, pic.bin (a picture
// file) and amg.bin (a monster graphics file), and big.amg, a monster
// graphics file of four pictures at their largest size.
struct Fixtures {
  TempDir dir;
  Bytes palette = makeRiffPalette(testPaletteColors());
  Bytes image;
  Bytes ini;

  Fixtures() {
    std::vector<uint8_t> indices;
    for (int i = 0; i < 40 * 6; ++i) indices.push_back(static_cast<uint8_t>(i * 7 % 16));
    image = makeIndexedBmp24(40, 6, indices, testPaletteColors());
    writeFile(dir / "pal.pal", palette);
    writeFile(dir / "img.bmp", image);
    BmpSpec front;
    front.width = 5;
    front.height = 3;
    front.bitsPerPixel = 4;
    front.palette = testPaletteColors();
    for (int i = 0; i < 15; ++i) front.pixels.push_back(static_cast<uint32_t>(i));
    writeFile(dir / "front.bmp", makeBmp(front));
    std::string text = "[ALTMONGRAPH]\ntitle=conventions\nfront=front.bmp\ncolorkey=3\n";
    ini.assign(text.begin(), text.end());
    writeFile(dir / "amg.ini", ini);
    EXPECT_EQ(runTool("stencilgen", {dir / "mask.bin", "new", dir / "img.bmp", dir / "pal.pal", "0",
                                     "0", "0", "0", "0"})
                  .exitCode,
              0);
    EXPECT_EQ(runTool("schemegen", {dir / "skin.bin", "new", "1", "2", "3", "4", "5", "6", "7", "8",
                                    "9", "(", "10", ")", "(", ")"})
                  .exitCode,
              0);
    // A picture file 16 pixels wide: the stored width, then rows of 8 bytes.
    Bytes picture;
    putU32(picture, 16);
    for (int i = 0; i < 6 * 8; ++i) picture.push_back(static_cast<uint8_t>(i * 29));
    writeFile(dir / "pic.bin", picture);
    EXPECT_EQ(runTool("beastpack", {dir / "amg.bin", dir / "amg.ini"}, dir.path()).exitCode, 0);
    writeBiggestMonster();
  }

  // Four pictures of 496 x 255 pixels, which beastpack stores without margin.
  void writeBiggestMonster() {
    BmpSpec big;
    big.width = 496;
    big.height = 255;
    big.bitsPerPixel = 4;
    big.palette = testPaletteColors();
    for (int i = 0; i < big.width * big.height; ++i)
      big.pixels.push_back(static_cast<uint32_t>(i % 13));
    writeFile(dir / "big.bmp", makeBmp(big));
    writeFile(
        dir / "big.ini",
        std::string(
            "[ALTMONGRAPH]\ntitle=big\nfront=big.bmp\nside=big.bmp\nback=big.bmp\nattack=big.bmp\n"));
    EXPECT_EQ(runTool("beastpack", {dir / "big.amg", dir / "big.ini"}, dir.path()).exitCode, 0);
  }
};

// Each tool with arguments that succeed and print on standard output.
struct Tool {
  const char* name;
  std::vector<std::string> goodArgs;
  const char* printed;  // the start of what a good run prints
};

inline const std::vector<Tool>& tools() {
  static const std::vector<Tool> list = {
      {"stencilgen", {"m1.bin", "new", "img.bmp", "pal.pal", "0", "0", "0", "0", "0"}, "OK\n"},
      {"stencilgen2",
       {"m2.bin", "new", "img.bmp", "pal.pal", "0", "0", "0", "16", "4", "0", "0"},
       "OK\n"},
      {"stencilgen3", {"m3.bin", "new", "img.bmp", "pal.pal", "0", "0", "0", "0"}, "OK\n"},
      {"stencildump", {"mask.bin", "dumped"}, "stencilgen mask.bin new"},
      {"tilegen", {"t1.pic", "img.bmp", "pal.pal"}, "OK\n"},
      {"tilegen2", {"t2.pic", "img.bmp", "pal.pal"}, "OK\n"},
      {"beastpack", {"out.amg", "amg.ini"}, "build 'conventions' now.\n"},
      {"schemegen",
       {"s.bin", "new", "1", "2", "3", "4", "5", "6", "7", "8", "9", "(", ")", "(", ")"},
       "OK\n"},
      {"schemedump", {"skin.bin"}, "schemegen skindef.bin new"},
      {"tiledump", {"pic.bin", "pal.pal", "dump.bmp"}, "dump.bmp\n"},
      {"beastdump", {"amg.bin", "bd"}, "bd-front.bmp\n"},
      {"palgen", {"pg.pal", "img.bmp"}, "OK\n"},
      {"paldump", {"pal.pal"}, "#"},
      {"palmap", {"img.bmp", "pal.pal", "pm.bmp"}, "OK\n"},
  };
  return list;
}

// Inputs beyond their reader's cap: an endless stream, a file one step over
// the cap (sparse, so it costs no disk), and the same file at the cap, which
// is still read. Each is refused with the message of an unreadable file of
// its kind. A step is one byte, or a whole row where the file must end in
// whole rows.
struct CappedInput {
  const char* label;
  const char* tool;
  std::vector<std::string> args;  // "@" stands for the input's name
  const char* fixture;            // the valid input that is padded up to the cap
  size_t cap;
  const char* refusedOut;
  const char* refusedErr;
  size_t step = 1;  // valid files grow from the fixture's size in steps of this
};

inline constexpr size_t kImageCap = size_t{16} << 20;
inline constexpr size_t kSmallCap = size_t{64} << 10;

inline const CappedInput kCappedInputs[] = {
    {"tilegen_palette",
     "tilegen",
     {"o.pic", "img.bmp", "@"},
     "pal.pal",
     kSmallCap,
     "",
     "ERR! load from your pal file\n"},
    {"tilegen_image",
     "tilegen",
     {"o.pic", "@", "pal.pal"},
     "img.bmp",
     kImageCap,
     "",
     "ERR! load from your image file\n"},
    {"stencilgen_palette",
     "stencilgen",
     {"o.bin", "new", "img.bmp", "@", "0", "0", "0", "0", "0"},
     "pal.pal",
     kSmallCap,
     "",
     "ERR! open your palette file\n"},
    {"stencilgen3_image",
     "stencilgen3",
     {"o.bin", "new", "@", "pal.pal", "0", "0", "0", "0"},
     "img.bmp",
     kImageCap,
     "",
     "ERR! open your image file\n"},
    {"beastpack_definition",
     "beastpack",
     {"o.amg", "@"},
     "amg.ini",
     kSmallCap,
     "build '(untitled)' now.\n",
     "*ERR* front picture must be specified.\n"},
    {"beastpack_picture",
     "beastpack",
     {"o.amg", "capped.ini"},
     "front.bmp",
     kImageCap,
     "build 'capped' now.\npic front.\n",
     "*ERR* fail load bitmap.\n"},
    // Rows of 8 bytes behind the stored width: 102396 bytes is the largest
    // whole picture within the cap of 102400.
    {"tiledump_picture_file",
     "tiledump",
     {"@", "pal.pal", "o.bmp"},
     "pic.bin",
     102400,
     "",
     "ERR! load from your pict file\n",
     8},
    // big.amg is exactly the cap: four pictures of 496 x 255 pixels.
    {"beastdump_monster_file",
     "beastdump",
     {"@", "o"},
     "big.amg",
     253148,
     "",
     "ERR! load from your amg file\n"},
    {"palgen_source",
     "palgen",
     {"o.pal", "@"},
     "img.bmp",
     kImageCap,
     "",
     "ERR! load from your palette or image file\n"},
    {"paldump_palette",
     "paldump",
     {"@"},
     "pal.pal",
     kSmallCap,
     "",
     "ERR! load from your pal file\n"},
    {"palmap_image",
     "palmap",
     {"@", "pal.pal", "o.bmp"},
     "img.bmp",
     kImageCap,
     "",
     "ERR! load from your image file\n"},
    {"palmap_palette",
     "palmap",
     {"img.bmp", "@", "o.bmp"},
     "pal.pal",
     kSmallCap,
     "",
     "ERR! load from your pal file\n"},
};
