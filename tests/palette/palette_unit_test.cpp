// The palette library on its own: colour text, the editors' palette files,
// images' colour tables, the quantizer (its output pinned on two pictures),
// the choice of palgen's 16 colours, the RIFF writer and the mapping that
// palmap shares with tilegen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "bmp_reader.h"
#include "color_text.h"
#include "editor_palette.h"
#include "fixtures.h"
#include "image_loader.h"
#include "index_image.h"
#include "median_cut.h"
#include "palette.h"
#include "palette_images.h"
#include "palette_mapping.h"
#include "palette_source.h"
#include "quantizer.h"
#include "riff_palette_writer.h"
#include "stored_color_table.h"

namespace {

// Writes each colour as "#rrggbb" text, so the pinned palettes below compare as readable strings
// and a mismatch shows which entry moved.
std::vector<std::string> hexTexts(const std::vector<uint32_t>& colors) {
  std::vector<std::string> texts;
  for (uint32_t color : colors) texts.push_back(hexColorText(color));
  return texts;
}

// Copies a fixed palette into a vector, so it can be compared with vectors such as
// testPaletteColors() or a prefix of the input.
std::vector<uint32_t> vectorOf(const PaletteColors& colors) {
  return std::vector<uint32_t>(colors.begin(), colors.end());
}

// The bytes of the text exactly as written, with no terminator added, so sizes such as 768 and 772
// below count only the characters.
Bytes textFile(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Builds a Photoshop colour table of 256 entries of three bytes, red then green then blue; entries
// past `colors` stay black. A count of -1 gives the bare 768-byte form, and any other count
// appends four bytes, giving 772.
Bytes actFile(const std::vector<Rgb>& colors, int count = -1) {
  Bytes file(768, 0);
  for (size_t i = 0; i < colors.size(); ++i) {
    // Red sits in the low byte of an Rgb (rgb(1, 2, 3) stores 1 there), so the shifts by 8 and 16
    // pick out green and blue.
    file[3 * i] = static_cast<uint8_t>(colors[i]);
    file[3 * i + 1] = static_cast<uint8_t>(colors[i] >> 8);
    file[3 * i + 2] = static_cast<uint8_t>(colors[i] >> 16);
  }
  // The count is written big-endian: 3 becomes 00 03, then FF FF. Out-of-range counts such as 0
  // and 257 are still written, so the refusal cases can build them.
  if (count >= 0)
    file.insert(file.end(),
                {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0xFF, 0xFF});
  return file;
}

}  // namespace

// The second argument decides whether the leading '#' is required: with true, "#FF8000" parses and
// "FF8000" fails; with false, "0a0B0c" parses and "#FF8000" fails. Digits of either case are read,
// and text is written back in lower case.
TEST(ColorText, ReadsAndWritesSixHexDigits) {
  EXPECT_EQ(parseHexColor("#FF8000", true), rgb(255, 128, 0));
  EXPECT_EQ(parseHexColor("0a0B0c", false), rgb(10, 11, 12));
  // Each bad text fails for its own reason: no '#', five digits, seven digits, a non-hex digit,
  // '#' alone, empty text, and a space after '#'.
  for (const char* bad : {"FF8000", "#FF800", "#FF80001", "#GG8000", "#", "", "# FF8000"})
    EXPECT_FALSE(parseHexColor(bad, true)) << bad;
  EXPECT_FALSE(parseHexColor("#FF8000", false));
  EXPECT_EQ(hexColorText(rgb(255, 128, 0)), "#ff8000");
  EXPECT_EQ(hexColorText(0xFF000000u | rgb(1, 2, 3)), "#010203");  // bits 24-31 play no part
}

// The file names are chosen to disagree with or say nothing about the format ("x.bin" for RIFF,
// "t.txt" for GIMP, "t" for JASC), so each case can pass only if the format is told from the
// bytes.
TEST(EditorPalette, ReadsEveryFormatByContent) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* name;
    EditorFormat format;
    std::vector<uint32_t> colors;
  };
  const std::vector<Rgb> three = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(250, 251, 252)};
  // A 768-byte table has no count, so all 256 entries come back: the three colours, then 253 black
  // entries left by actFile.
  std::vector<uint32_t> act256(256, 0);
  std::copy(three.begin(), three.end(), act256.begin());
  const Case cases[] = {
      {"RIFF of 16", makeRiffPalette(testPaletteColors()), "x.bin", EditorFormat::Riff,
       testPaletteColors()},
      {"RIFF of 3, which the tools' reader refuses", makeRiffPalette(three), "x",
       EditorFormat::Riff, three},
      {"GIMP with header lines, comments and names",
       textFile(
           "GIMP Palette\nName: t\nColumns: 3\n# c\n  1   2   3\tOne\n4 5 6\n250 251 252 x y\n"),
       "t.txt", EditorFormat::Gpl, three},
      {"Aseprite RGBA, CR LF",
       textFile(
           "GIMP Palette\r\nChannels: RGBA\r\n1 2 3 255\r\n4 5 6 0 Clear\r\n250 251 252 9\r\n"),
       "t.gpl", EditorFormat::Gpl, three},
      {"JASC", textFile("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n250 251 252\n"), "t.pal",
       EditorFormat::Jasc, three},
      {"JASC with alpha, CR LF, trailing line",
       textFile("JASC-PAL\r\n0100\r\n3\r\n1 2 3 255\r\n4 5 6 255\r\n250 251 252 0\r\nextra\r\n"),
       "t", EditorFormat::Jasc, three},
      {"act of 768 bytes", actFile(three), "t", EditorFormat::Act, act256},
      {"act of 772 bytes with a count", actFile(three, 3), "t.act", EditorFormat::Act, three},
      {"hex list", textFile("; comment\n#010203\n\n040506\r\n  #FAFBFC  \n"), "t.hex",
       EditorFormat::HexList, three},
  };
  // Each case is tagged with `what` so a failure names its file. ASSERT stops at the first unread
  // file, because its format and colours would be meaningless.
  for (const Case& c : cases) {
    EditorPalette palette;
    ASSERT_TRUE(readEditorPalette(c.bytes.data(), c.bytes.size(), c.name, palette)) << c.what;
    EXPECT_EQ(palette.format, c.format) << c.what;
    EXPECT_EQ(palette.colors, c.colors) << c.what;
  }
}

// Every text format is read twice, bare and after a UTF-8 byte order mark. `entries` must be 3
// both times, so the mark is not counted as a line or a colour. In the Paint.NET text the first
// byte of each aarrggbb is dropped, whether it is FF, 80 or 00.
TEST(EditorPalette, ReadsEveryTextFormatPastAByteOrderMark) {
  const std::vector<uint32_t> three = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(250, 251, 252)};
  const std::string bom = "\xEF\xBB\xBF";
  const std::pair<std::string, EditorFormat> texts[] = {
      {"GIMP Palette\nName: t\n1 2 3\n4 5 6\n250 251 252\n", EditorFormat::Gpl},
      {"JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n250 251 252\r\n", EditorFormat::Jasc},
      {"#010203\n040506\n#FAFBFC\n", EditorFormat::HexList},
      {"; paint.net Palette File\r\n; Colors are written as aarrggbb\r\nFF010203\r\n"
       "80040506\r\n00fafbfc\r\n",
       EditorFormat::PaintNet},
  };
  for (const auto& [text, format] : texts)
    for (const std::string& start : {std::string(), bom}) {
      const Bytes bytes = textFile(start + text);
      EditorPalette palette;
      ASSERT_TRUE(readEditorPalette(bytes.data(), bytes.size(), "p.txt", palette)) << text;
      EXPECT_EQ(palette.format, format) << text;
      EXPECT_EQ(palette.colors, three) << text;
      EXPECT_EQ(palette.entries, 3u) << text;
    }
}

// A list of 96 colours is 768 bytes, the size of a Photoshop table: the text
// is read first, whatever the name says.
TEST(EditorPalette, TextListsComeBeforeTheSizeOfAColourTable) {
  // Each line "#rrggbb\n" is 8 bytes, so 96 lines make 8 x 96 = 768. Inserting the 4-byte comment
  // ";ab\n" after 95 lines (760 bytes) makes 772, the size of a table with a count.
  std::string list;
  std::vector<uint32_t> colors;
  for (uint32_t i = 0; i < 96; ++i) {
    // Blue is 2 x i, at most 190, so each channel stays within 0 to 255 and the 96 colours are
    // distinct.
    colors.push_back(rgb(i, 255 - i, 2 * i));
    list += hexColorText(colors.back()) + "\n";
  }
  ASSERT_EQ(list.size(), 768u);
  const std::string withCount = list.substr(0, 760) + ";ab\n" + list.substr(760);
  ASSERT_EQ(withCount.size(), 772u);
  // Both sizes are read under both names, and the ".act" name must not turn either text into a
  // table.
  for (const std::string& text : {list, withCount})
    for (const char* name : {"list.txt", "list.act"}) {
      const Bytes bytes = textFile(text);
      EditorPalette palette;
      ASSERT_TRUE(readEditorPalette(bytes.data(), bytes.size(), name, palette)) << name;
      EXPECT_EQ(palette.format, EditorFormat::HexList) << name;
      EXPECT_EQ(palette.colors, colors) << name;
    }
}

// A GIMP file is read to its end: every colour counted, the first 256 kept,
// and a stray word anywhere refused with its line.
TEST(EditorPalette, ReadsGimpFilesToTheirEnd) {
  // Red is i % 256, so entry 255 is rgb(255, 0, 0). The thousand lines are all counted in
  // `entries`, while `colors` stops at kMaxEditorColors.
  std::string text = "GIMP Palette\nName: many\n";
  for (int i = 0; i < 1000; ++i)
    text += std::to_string(i % 256) + " 0 0\tred " + std::to_string(i) + "\n";
  Bytes bytes = textFile(text);
  EditorPalette palette;
  ASSERT_TRUE(readEditorPalette(bytes.data(), bytes.size(), "p.gpl", palette));
  EXPECT_EQ(palette.entries, 1000u);
  ASSERT_EQ(palette.colors.size(), kMaxEditorColors);
  EXPECT_EQ(palette.colors[255], rgb(255, 0, 0));
  bytes = textFile(text + "# a comment, then a blank line\n\nhello\n");
  std::string refusal;
  EXPECT_FALSE(readEditorPalette(bytes.data(), bytes.size(), "p.gpl", palette, &refusal));
  EXPECT_EQ(refusal, "GIMP palette, line 1005: \"hello\" is neither a colour nor a comment");
}

// bmpOf768 pads a BMP to 768 bytes, the size of a colour table. riffBadVersion writes version
// 0x0301, and riffShort claims 17 entries while holding 16.
TEST(EditorPalette, RefusesWhatBreaksAFormatsRules) {
  BmpSpec spec;
  spec.pixels = {rgb(1, 2, 3)};
  Bytes bmp = makeBmp(spec);
  Bytes bmpOf768 = bmp;
  bmpOf768.resize(768, 0);
  Bytes riffBadVersion = makeRiffPalette(testPaletteColors(), -1, 0x0301);
  Bytes riffShort = makeRiffPalette(testPaletteColors(), 17);  // says 17, holds 16
  const std::string noRgb = "is not a colour of three numbers from 0 to 255";
  struct Case {
    const char* what;
    Bytes bytes;
    std::string refusal;  // "" for bytes that start like no palette file
  };
  // Quoted lines are cut to 40 characters plus "...", with control characters shown as '?':
  // "x\x01" followed by 50 'y' appears as "x?" and 38 'y'. "-1 2 3" counts as a stray word rather
  // than a bad colour. A lone "#12345" starts like no list at all, while "red" after a valid
  // colour is refused with its line.
  const Case cases[] = {
      {"empty", {}, ""},
      {"blank lines only", textFile("\n\n  \n"), ""},
      {"comments only", textFile("; a\n; b\n"), "a colour list of comments without colours"},
      {"GIMP channel over 255", textFile("GIMP Palette\n1 2 256\n"),
       "GIMP palette, line 2: \"1 2 256\" " + noRgb},
      {"GIMP two numbers", textFile("GIMP Palette\n1 2\n"),
       "GIMP palette, line 2: \"1 2\" " + noRgb},
      {"GIMP stray word", textFile("GIMP Palette\nhello\n1 2 3\n"),
       "GIMP palette, line 2: \"hello\" is neither a colour nor a header line"},
      {"GIMP header line after a colour", textFile("GIMP Palette\n1 2 3\nName: late\n"),
       "GIMP palette, line 3: \"Name: late\" is neither a colour nor a comment"},
      {"GIMP no colours", textFile("GIMP Palette\nName: x\n"),
       "a GIMP palette header without colours"},
      {"GIMP header alone, after a byte order mark", textFile("\xEF\xBB\xBFGIMP Palette\r\n"),
       "a GIMP palette header without colours"},
      {"GIMP first line", textFile("GIMP Palettes\n1 2 3\n"),
       "GIMP palette, line 1: \"GIMP Palettes\" is not \"GIMP Palette\""},
      {"GIMP negative", textFile("GIMP Palette\n-1 2 3\n"),
       "GIMP palette, line 2: \"-1 2 3\" is neither a colour nor a header line"},
      {"GIMP long line with a control character",
       textFile("GIMP Palette\n1 2 3\nx\x01" + std::string(50, 'y') + "\n"),
       "GIMP palette, line 3: \"x?" + std::string(38, 'y') +
           "...\" is neither a colour nor a comment"},
      {"JASC short", textFile("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"),
       "a JASC palette that ends after 2 of its 3 colours"},
      {"JASC version", textFile("JASC-PAL\n0200\n1\n1 2 3\n"),
       "JASC palette, line 2: \"0200\" is not the version 0100"},
      {"JASC header alone", textFile("JASC-PAL\n0100\n"), "a JASC palette header without colours"},
      {"JASC count 0", textFile("JASC-PAL\n0100\n0\n"), "a JASC palette header without colours"},
      {"JASC count, no entries", textFile("JASC-PAL\r\n0100\r\n16\r\n"),
       "a JASC palette header without colours"},
      {"JASC count 257", textFile("JASC-PAL\n0100\n257\n1 2 3\n"),
       "JASC palette, line 3: \"257\" is not a count of 1 to 256 colours"},
      {"JASC entry", textFile("JASC-PAL\n0100\n2\n1 2 3\n4 5\n"),
       "JASC palette, line 5: \"4 5\" " + noRgb},
      {"act count 0", actFile({rgb(1, 2, 3)}, 0),
       "Photoshop colour table: a count of 0, not 1 to 256"},
      {"act count 257", actFile({rgb(1, 2, 3)}, 257),
       "Photoshop colour table: a count of 257, not 1 to 256"},
      {"hex five digits", textFile("#12345\n"), ""},
      {"hex with a word", textFile("#123456\nred\n"),
       "hex colour list, line 2: \"red\" is not a colour of six hexadecimal digits, #rrggbb or "
       "rrggbb"},
      {"Paint.NET with a short colour", textFile("; paint.net\nFF123456\n123456\n"),
       "Paint.NET palette, line 3: \"123456\" is not a colour of eight hexadecimal digits, "
       "aarrggbb"},
      {"a text", textFile("hello\n"), ""},
      {"a BMP file", bmp, ""},
      {"a BMP file of 768 bytes not named .act", bmpOf768, ""},
      {"RIFF version 0x0301", riffBadVersion, "RIFF palette: version 769, not 768 (0x0300)"},
      {"RIFF entries past the chunk", riffShort, "RIFF palette: entries past the \"data\" chunk"},
  };
  // Every refusal must leave `colors` exactly as it was ({42}) and must overwrite `refusal`,
  // setting it to "" when the bytes look like no palette file.
  for (const Case& c : cases) {
    EditorPalette palette;
    palette.colors = {42};
    std::string refusal = "unset";
    EXPECT_FALSE(readEditorPalette(c.bytes.data(), c.bytes.size(), "p.pal", palette, &refusal))
        << c.what;
    EXPECT_EQ(palette.colors, std::vector<uint32_t>{42}) << c.what;
    EXPECT_EQ(refusal, c.refusal) << c.what;
  }
  // The same padded BMP is accepted when named "p.ACT", so the extension is matched regardless of
  // case.
  EditorPalette palette;
  EXPECT_TRUE(readEditorPalette(bmpOf768.data(), bmpOf768.size(), "p.ACT", palette))
      << "the name settles a 768-byte file that starts like an image";
}

// patternImage is encoded so that its PNG palette and GIF colour table hold testPaletteColors().
// PNGs of kinds Rgb, Gray and Rgba have no such table and must give an empty one.
TEST(StoredColorTable, ReadsPngAndGifTablesAndNothingElse) {
  const RgbaImage image = patternImage(8, 4);
  const Bytes png = makePng(image, PngKind::Palette);
  const Bytes gif = makeGif(image);
  EXPECT_EQ(pngColorTable(png.data(), png.size()), testPaletteColors());
  EXPECT_EQ(gifColorTable(gif.data(), gif.size()), testPaletteColors());
  for (PngKind kind : {PngKind::Rgb, PngKind::Gray, PngKind::Rgba}) {
    const Bytes other = makePng(image, kind);
    EXPECT_TRUE(pngColorTable(other.data(), other.size()).empty());
  }
  // Cut anywhere, a file gives its whole table or none.
  for (const Bytes& file : {png, gif})
    for (size_t size = 0; size < file.size(); ++size) {
      std::vector<uint32_t> table =
          file == png ? pngColorTable(file.data(), size) : gifColorTable(file.data(), size);
      EXPECT_TRUE(table.empty() || table == testPaletteColors()) << size;
    }
}

// Values as 24-bit numbers: rgb(200, 0, 0) is 200, rgb(1, 1, 1) is 0x010101 and rgb(9, 9, 9) is
// 0x090909, so red comes first and the grey seen twice is last, with count 2.
TEST(MedianCut, FewColoursComeBackAsTheyAre) {
  const std::vector<uint32_t> pixels = {rgb(9, 9, 9), rgb(1, 1, 1), rgb(9, 9, 9), rgb(200, 0, 0)};
  const std::vector<ColorCount> histogram = colorHistogram(pixels.data(), pixels.size());
  ASSERT_EQ(histogram.size(), 3u);  // sorted by the 24-bit value, red in the low byte
  EXPECT_EQ(histogram[0].color, rgb(200, 0, 0));
  EXPECT_EQ(histogram[2].count, 2u);
  EXPECT_EQ(medianCut(histogram, 16),
            (std::vector<uint32_t>{rgb(1, 1, 1), rgb(9, 9, 9), rgb(200, 0, 0)}));
  // Two colours into one box: the weighted mean, rounded half up.
  EXPECT_EQ(medianCut(colorHistogram(pixels.data(), 2), 1), std::vector<uint32_t>{rgb(5, 5, 5)});
}

// A large picture's histogram is counted another way than a small one's
// (through a bitmap of every colour): the same colours and counts, in order.
TEST(MedianCut, HistogramOfALargePictureIsItsColoursCounted) {
  // 2^18 + 4099 = 266243 pixels. The linear congruential state makes the run repeatable, and its
  // top byte is ORed into every pixel to check that alpha is ignored.
  std::vector<uint32_t> pixels((size_t{1} << 18) + 4099);
  uint32_t state = 12345;
  std::map<uint32_t, uint64_t> expected;
  for (size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    // Runs of a few colours, the extremes and scattered ones; bits 24-31 play no part.
    const uint32_t color = i % 7 == 0 ? (state >> 8) : i % 7 == 1 ? 0xFFFFFFu : (i % 5) * 0x10203u;
    pixels[i] = color | (state & 0xFF000000u);
    ++expected[color];
  }
  const std::vector<ColorCount> histogram = colorHistogram(pixels.data(), pixels.size());
  ASSERT_EQ(histogram.size(), expected.size());
  size_t i = 0;
  // std::map iterates in ascending key order, so this checks both the counts and the ascending
  // order of the histogram.
  for (const auto& [color, count] : expected) {
    EXPECT_EQ(histogram[i].color, color) << i;
    EXPECT_EQ(histogram[i].count, count) << i;
    ++i;
  }
}

// The quantizer's output on the two pinned pictures. A change here changes
// every palette palgen makes of a picture of more than 16 colours.
TEST(MedianCut, PinnedOnTwoPictures) {
  // Any edit to the quantizer that changes these sixteen strings changes the palettes already made
  // from such pictures, so the lists are updated only on purpose.
  const std::vector<uint32_t> gradient = colorsOf(gradientImage());
  const std::vector<uint32_t> sprite = colorsOf(spriteImage());
  EXPECT_EQ(
      hexTexts(medianCut(colorHistogram(gradient.data(), gradient.size()), 16)),
      (std::vector<std::string>{"#1e1e1e", "#5e1e3e", "#1e5e3e", "#9e1e5e", "#5e5e5e", "#de1e7e",
                                "#1e9e5e", "#9e5e7e", "#5e9e7e", "#de5e9e", "#1ede7e", "#9e9e9e",
                                "#5ede9e", "#de9ebe", "#9edebe", "#dedede"}));
  EXPECT_EQ(
      hexTexts(medianCut(colorHistogram(sprite.data(), sprite.size()), 16)),
      (std::vector<std::string>{"#181622", "#1d1b27", "#201e29", "#22212c", "#392926", "#303855",
                                "#394031", "#753531", "#3e4992", "#a63c36", "#397f43", "#a34c3f",
                                "#5162db", "#dc4a41", "#41aa50", "#4ba876"}));
  // The same colours in another order give the same palette.
  std::vector<uint32_t> reversed(sprite.rbegin(), sprite.rend());
  EXPECT_EQ(medianCut(colorHistogram(reversed.data(), reversed.size()), 16),
            medianCut(colorHistogram(sprite.data(), sprite.size()), 16));
}

// Given colours keep their places at the front. The set of 16 proves the filled palette has no
// repeats, and 40 inputs are cut to their first 16.
TEST(PaletteSource, FillsWithoutRepeatingAColour) {
  const PaletteColors filled = fillPalette({rgb(255, 255, 255), rgb(0, 0, 0), rgb(1, 2, 3)});
  EXPECT_EQ(filled[0], rgb(255, 255, 255));
  EXPECT_EQ(filled[1], rgb(0, 0, 0));
  EXPECT_EQ(filled[2], rgb(1, 2, 3));
  EXPECT_EQ(filled[3], kFillColors[1]);  // black and white are there already
  EXPECT_EQ(std::set<uint32_t>(filled.begin(), filled.end()).size(), 16u);
  std::vector<uint32_t> many(40);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint32_t>(i);
  EXPECT_EQ(vectorOf(fillPalette(many)), std::vector<uint32_t>(many.begin(), many.begin() + 16));
}

TEST(PaletteSource, ChoosesTheColoursOfAnImageByItsKind) {
  DecodedImage image;
  image.width = 4;
  image.height = 1;
  // Four pixels with three distinct colours: in first-seen order they are (9, 9, 9), (1, 1, 1) and
  // (5, 5, 5), not sorted by value.
  image.colors.assign({rgb(9, 9, 9), rgb(1, 1, 1), rgb(9, 9, 9), rgb(5, 5, 5)});
  // True colour, few colours: in the order they first appear.
  PaletteChoice choice = paletteFromImage(image, {});
  EXPECT_EQ(choice.origin, PaletteOrigin::ImageColors);
  EXPECT_EQ(std::vector<uint32_t>(choice.colors.begin(), choice.colors.begin() + 3),
            (std::vector<uint32_t>{rgb(9, 9, 9), rgb(1, 1, 1), rgb(5, 5, 5)}));
  // A table of up to 16 entries is taken in order, used or not.
  const std::vector<uint32_t> table = {rgb(5, 5, 5), rgb(7, 7, 7), rgb(1, 1, 1), rgb(9, 9, 9)};
  choice = paletteFromImage(image, table);
  EXPECT_EQ(choice.origin, PaletteOrigin::ImageTable);
  EXPECT_EQ(std::vector<uint32_t>(choice.colors.begin(), choice.colors.begin() + 4), table);
  // A table of 256 whose first 16 hold every pixel: those 16.
  std::vector<uint32_t> big(256, rgb(200, 0, 0));
  const std::vector<Rgb> test = testPaletteColors();
  std::copy(test.begin(), test.end(), big.begin());
  image.colors.assign({test[3], test[15], test[0], test[3]});
  choice = paletteFromImage(image, big);
  EXPECT_EQ(choice.origin, PaletteOrigin::ImageTable);
  EXPECT_EQ(vectorOf(choice.colors), testPaletteColors());
  // ... and when a pixel uses a later entry, the image's own colours.
  image.colors[1] = rgb(200, 0, 0);
  choice = paletteFromImage(image, big);
  EXPECT_EQ(choice.origin, PaletteOrigin::ImageColors);
  // Over 16 colours: the quantizer.
  const std::vector<uint32_t> sprite = colorsOf(spriteImage());
  // The size is set so that width x height matches the sprite's pixel list. The expected palette
  // comes straight from quantizePalette over the same histogram.
  image.width = 48;
  image.height = 40;
  image.colors.assign(sprite.begin(), sprite.end());
  choice = paletteFromImage(image, {});
  EXPECT_EQ(choice.origin, PaletteOrigin::Quantized);
  EXPECT_EQ(vectorOf(choice.colors),
            quantizePalette(colorHistogram(sprite.data(), sprite.size()), 16));
}

TEST(RiffPaletteWriter, WritesWhatEveryToolReads) {
  PaletteColors colors;
  // The test colours are reversed so that a writer ignoring its input and emitting the test
  // palette would fail.
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = testPaletteColors()[15 - i];
  const std::vector<uint8_t> file = buildRiffPalette(colors);
  EXPECT_EQ(file.size(), kRiffPaletteFileBytes);
  // The output must equal the fixture's RIFF bytes and must load back through loadPalette to the
  // same 16 colours.
  EXPECT_EQ(Bytes(file.begin(), file.end()),
            makeRiffPalette(std::vector<Rgb>(colors.begin(), colors.end())));
  TempDir dir;
  writeFile(dir / "p.pal", Bytes(file.begin(), file.end()));
  Palette palette;
  ASSERT_TRUE(loadPalette(dir / "p.pal", palette));
  EXPECT_EQ(palette.colors, colors);
}

// palmap's mapping is tilegen's: the same indices as loadIndexImage gives for
// the same file and palette, whatever the format.
TEST(PaletteMapping, GivesTheIndicesOfTheGeneratorsLookup) {
  TempDir dir;
  Palette palette;
  const std::vector<Rgb> test = testPaletteColors();
  std::copy(test.begin(), test.end(), palette.colors.begin());
  const RgbaImage sprite = spriteImage();
  const std::pair<const char*, Bytes> files[] = {
      {"sprite.png", makePng(sprite, PngKind::Rgb)},
      {"pattern.gif", makeGif(patternImage(40, 7))},
      {"flat.jpg", makeFlatJpeg(17, 9, true)},
      {"sprite.bmp", makeIndexedBmp24(4, 2, {0, 1, 2, 3, 15, 14, 13, 12}, testPaletteColors())},
  };
  // `expected` gets the palette before loading, because loadIndexImage maps the file against it.
  // The decoder tries decodeBmp first and falls back to decodeImage.
  for (const auto& [name, bytes] : files) {
    writeFile(dir / name, bytes);
    IndexImage expected;
    expected.palette = palette;
    ASSERT_TRUE(loadIndexImage(dir / name, expected)) << name;
    DecodedImage decoded;
    ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), decoded) ||
                decodeImage(bytes.data(), bytes.size(), decoded));
    IndexGrid indices, distances;
    MappingAccount account;
    mapToPalette(decoded, palette, indices, &distances, &account);
    EXPECT_EQ(Bytes(indices.indices.begin(), indices.indices.end()),
              Bytes(expected.pixels.data, expected.pixels.data + expected.size))
        << name;
    EXPECT_EQ(account.pixels, expected.size);
    for (size_t i = 0; i < indices.indices.size(); ++i) {
      // Masking to 24 bits drops alpha, so a distance of 0 must occur exactly when the pixel
      // equals its entry's colour.
      const uint32_t color = decoded.colors[i] & 0xFFFFFF;
      const bool exact = color == palette.colors[indices.indices[i]];
      EXPECT_EQ(distances.indices[i] == 0, exact) << name << " pixel " << i;
    }
  }
}

TEST(PaletteMapping, MeasuresDistancesAndBucketsThem) {
  // The root is rounded down: 441^2 = 194481 <= 195075 < 442^2, and 255 gives 15 because 16^2 =
  // 256.
  EXPECT_EQ(integerSquareRoot(0), 0u);
  EXPECT_EQ(integerSquareRoot(195075), 441u);  // 3 x 255^2
  EXPECT_EQ(integerSquareRoot(255), 15u);
  EXPECT_EQ(integerSquareRoot(256), 16u);
  Palette palette;
  palette.colors.fill(0);
  // The entries are reds 17 apart, 0 to 255. Entry 2 is (34, 0, 0), and entry 15 is (255, 0, 0).
  for (int i = 0; i < 16; ++i) palette.colors[i] = rgb(i * 17, 0, 0);
  DecodedImage image;
  image.width = 5;
  image.height = 1;
  // exact; 1 away; 15 away (still bucket 1); 16 away; far (blue 255 away)
  image.colors.assign(
      {rgb(34, 0, 0), rgb(35, 0, 0), rgb(0, 15, 0), rgb(0, 0, 16), rgb(255, 0, 255)});
  IndexGrid indices, distances;
  MappingAccount account;
  mapToPalette(image, palette, indices, &distances, &account);
  // Buckets are 0 for exact and min(15, 1 + distance / 16) otherwise. Distance 1 gives 1, 15 gives
  // 1 + 0 = 1, 16 gives 1 + 1 = 2, and 255 gives 1 + 15 = 16, capped to 15.
  EXPECT_EQ(Bytes(distances.indices.begin(), distances.indices.end()), (Bytes{0, 1, 1, 2, 15}));
  EXPECT_EQ(account.exact, 1u);
  // All five pixel colours differ, so the account lists five. The worst is (255, 0, 255) at x = 4
  // mapped to entry 15, off by 255 in blue only, so 255^2.
  EXPECT_EQ(account.colors.size(), 5u);
  EXPECT_EQ(account.worstSquared, 255u * 255u);
  EXPECT_EQ(account.worstX, 4);
  EXPECT_EQ(account.worstIndex, 15);
  // Without a distance picture or an account the indices are the same.
  IndexGrid plain;
  mapToPalette(image, palette, plain, nullptr, nullptr);
  EXPECT_EQ(plain.indices, indices.indices);
}

namespace {

// Narrows the picture's size to int32 and copies its colours, giving the decoder's form that
// mapToPalette takes.
DecodedImage decodedOf(const RgbaImage& picture) {
  DecodedImage image;
  image.width = static_cast<int32_t>(picture.width);
  image.height = static_cast<int32_t>(picture.height);
  const std::vector<uint32_t> colors = colorsOf(picture);
  image.colors.assign(colors.begin(), colors.end());
  return image;
}

// Four greys and twelve colours far from every grey.
Palette greysAndColours() {
  // The greys are spaced 85 apart, so every ramp level lies between two of them. The twelve
  // colours sit far enough from the greys that a grey pixel never maps to them.
  Palette palette;
  palette.colors = {rgb(0, 0, 0),     rgb(85, 85, 85),  rgb(170, 170, 170), rgb(255, 255, 255),
                    rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(0, 0, 255),     rgb(255, 255, 0),
                    rgb(255, 0, 255), rgb(0, 255, 255), rgb(128, 0, 0),     rgb(0, 128, 0),
                    rgb(0, 0, 128),   rgb(128, 128, 0), rgb(128, 0, 128),   rgb(0, 128, 128)};
  return palette;
}

// The largest difference, over every `side` x `side` block of the ramp,
// between the mean grey of the ramp and that of the mapped picture.
double worstBlockMean(const DecodedImage& ramp, const Palette& palette, const IndexGrid& mapped,
                      uint32_t side) {
  // Only whole blocks count: on 256 x 32 with side 8 that is 32 x 4 = 128 blocks, and a partial
  // row or column at the edge is skipped.
  double worst = 0;
  const uint32_t width = mapped.width;
  for (uint32_t by = 0; by + side <= mapped.height; by += side)
    for (uint32_t bx = 0; bx + side <= width; bx += side) {
      int64_t given = 0, got = 0;
      for (uint32_t y = by; y < by + side; ++y)
        for (uint32_t x = bx; x < bx + side; ++x) {
          // The ramp is grey and the four greys have equal channels, so the low (red) byte stands
          // for the grey level.
          given += ramp.colors[y * width + x] & 0xFF;
          got += palette.colors[mapped.indices[y * width + x]] & 0xFF;
        }
      worst = std::max(worst, std::abs(double(given - got)) / (side * side));
    }
  return worst;
}

}  // namespace

TEST(PaletteMapping, NearestGivesTheClosestEntryTiesToTheLowerIndex) {
  Palette palette;
  const std::vector<Rgb> test = testPaletteColors();
  std::copy(test.begin(), test.end(), palette.colors.begin());
  // Every pixel is checked against the fixture's brute-force search, on three pictures of
  // different character.
  for (const RgbaImage& picture : {spriteImage(), gradientImage(), greyRamp(64, 3)}) {
    const DecodedImage image = decodedOf(picture);
    IndexGrid indices;
    mapToPalette(image, palette, indices, nullptr, nullptr, PaletteMapping::Nearest);
    ASSERT_EQ(indices.indices.size(), image.colors.size());
    for (size_t i = 0; i < image.colors.size(); ++i)
      ASSERT_EQ(indices.indices[i], nearestIndexByHand(palette.colors, image.colors[i])) << i;
  }
  // Ties: (10, 0, 0) is as far from (0, 0, 0) as from (20, 0, 0), whichever
  // entry comes first; and a repeated colour gives its first entry.
  palette.colors.fill(rgb(200, 200, 200));
  palette.colors[3] = rgb(20, 0, 0);
  palette.colors[7] = rgb(0, 0, 0);
  palette.colors[9] = rgb(0, 0, 0);
  // (10, 0, 0) is at squared distance 100 from entry 3 and from entries 7 and 9, so the lowest
  // index, 3, wins. (0, 0, 1) is 1 away from both blacks and gets 7. (200, 200, 200) fills every
  // other slot, so it gets 0.
  EXPECT_EQ(nearestEntry(palette, rgb(10, 0, 0)), 3);
  EXPECT_EQ(nearestEntry(palette, rgb(0, 0, 1)), 7);
  EXPECT_EQ(nearestEntry(palette, rgb(200, 200, 200)), 0);
}

// Error diffusion keeps the local mean of a grey ramp where the nearest
// colour makes bands. Measured on 256 x 32 pixels, the largest difference of
// mean grey over 8 x 8 blocks: nearest 38.5 levels, dither 3.1; over 4 x 4
// blocks 40.5 and 10.1.
TEST(PaletteMapping, DitherKeepsTheLocalMeanOfAGreyRamp) {
  const Palette palette = greysAndColours();
  const DecodedImage ramp = decodedOf(greyRamp(256, 32));
  IndexGrid nearest, dithered;
  mapToPalette(ramp, palette, nearest, nullptr, nullptr, PaletteMapping::Nearest);
  mapToPalette(ramp, palette, dithered, nullptr, nullptr, PaletteMapping::Dither);
  EXPECT_GT(worstBlockMean(ramp, palette, nearest, 8), 30.0);
  EXPECT_LT(worstBlockMean(ramp, palette, dithered, 8), 4.0);
  // Measured as 10.1 against 40.5, four times the dither figure is 40.4, just under the nearest
  // figure.
  EXPECT_LT(4 * worstBlockMean(ramp, palette, dithered, 4),
            worstBlockMean(ramp, palette, nearest, 4));
  // Only the greys are used, and the same picture gives the same indices.
  for (uint8_t index : dithered.indices) ASSERT_LT(index, 4);
  IndexGrid again;
  mapToPalette(ramp, palette, again, nullptr, nullptr, PaletteMapping::Dither);
  EXPECT_EQ(again.indices, dithered.indices);
}

// The distance picture and the account measure each pixel's own colour
// against its entry, whatever the mapping.
TEST(PaletteMapping, DistancesAndAccountOfEveryMapping) {
  const Palette palette = greysAndColours();
  const DecodedImage sprite = decodedOf(spriteImage());
  for (PaletteMapping mapping :
       {PaletteMapping::Lookup, PaletteMapping::Nearest, PaletteMapping::Dither}) {
    IndexGrid indices, distances, plain;
    MappingAccount account;
    // Mapping a second time with no distance picture or account must give the same indices, so
    // asking for measurements does not alter the mapping, dithered or not.
    mapToPalette(sprite, palette, indices, &distances, &account, mapping);
    mapToPalette(sprite, palette, plain, nullptr, nullptr, mapping);
    EXPECT_EQ(plain.indices, indices.indices);
    EXPECT_EQ(account.pixels, sprite.colors.size());
    uint32_t worst = 0;
    for (size_t i = 0; i < sprite.colors.size(); ++i) {
      // The expected squared distance is recomputed from the pixel's own colour and its chosen
      // entry, channel by channel.
      uint32_t squared = 0;
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>(sprite.colors[i] >> shift & 0xFF) -
                      static_cast<int>(palette.colors[indices.indices[i]] >> shift & 0xFF);
        squared += static_cast<uint32_t>(d * d);
      }
      worst = std::max(worst, squared);
      const uint32_t distance = integerSquareRoot(squared);
      // Same bucket rule as above: a root of 40 gives 1 + 40 / 16 = 3, and anything from 224 up is
      // capped at 15.
      EXPECT_EQ(distances.indices[i],
                distance == 0 ? 0 : std::min<uint32_t>(15, 1 + distance / 16));
    }
    EXPECT_EQ(account.worstSquared, worst);
  }
}
