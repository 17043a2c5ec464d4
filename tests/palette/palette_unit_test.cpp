// The palette library on its own: colour text, the editors' palette files,
// images' colour tables, the quantizer (its output pinned on two pictures),
// the choice of palgen's 16 colours, the RIFF writer and the mapping that
// palmap shares with tilegen.
#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::string> hexTexts(const std::vector<uint32_t>& colors) {
  std::vector<std::string> texts;
  for (uint32_t color : colors) texts.push_back(hexColorText(color));
  return texts;
}

std::vector<uint32_t> vectorOf(const PaletteColors& colors) {
  return std::vector<uint32_t>(colors.begin(), colors.end());
}

Bytes textFile(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes actFile(const std::vector<Rgb>& colors, int count = -1) {
  Bytes file(768, 0);
  for (size_t i = 0; i < colors.size(); ++i) {
    file[3 * i] = static_cast<uint8_t>(colors[i]);
    file[3 * i + 1] = static_cast<uint8_t>(colors[i] >> 8);
    file[3 * i + 2] = static_cast<uint8_t>(colors[i] >> 16);
  }
  if (count >= 0)
    file.insert(file.end(),
                {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0xFF, 0xFF});
  return file;
}

}  // namespace

TEST(ColorText, ReadsAndWritesSixHexDigits) {
  EXPECT_EQ(parseHexColor("#FF8000", true), rgb(255, 128, 0));
  EXPECT_EQ(parseHexColor("0a0B0c", false), rgb(10, 11, 12));
  for (const char* bad : {"FF8000", "#FF800", "#FF80001", "#GG8000", "#", "", "# FF8000"})
    EXPECT_FALSE(parseHexColor(bad, true)) << bad;
  EXPECT_FALSE(parseHexColor("#FF8000", false));
  EXPECT_EQ(hexColorText(rgb(255, 128, 0)), "#ff8000");
  EXPECT_EQ(hexColorText(0xFF000000u | rgb(1, 2, 3)), "#010203");  // bits 24-31 play no part
}

TEST(EditorPalette, ReadsEveryFormatByContent) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* name;
    EditorFormat format;
    std::vector<uint32_t> colors;
  };
  const std::vector<Rgb> three = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(250, 251, 252)};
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
  for (const Case& c : cases) {
    EditorPalette palette;
    ASSERT_TRUE(readEditorPalette(c.bytes.data(), c.bytes.size(), c.name, palette)) << c.what;
    EXPECT_EQ(palette.format, c.format) << c.what;
    EXPECT_EQ(palette.colors, c.colors) << c.what;
  }
}

TEST(EditorPalette, RefusesWhatBreaksAFormatsRules) {
  BmpSpec spec;
  spec.pixels = {rgb(1, 2, 3)};
  Bytes bmp = makeBmp(spec);
  Bytes bmpOf768 = bmp;
  bmpOf768.resize(768, 0);
  Bytes riffBadVersion = makeRiffPalette(testPaletteColors(), -1, 0x0301);
  Bytes riffShort = makeRiffPalette(testPaletteColors(), 17);  // says 17, holds 16
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"blank lines only", textFile("\n\n  \n")},
      {"comments only", textFile("; a\n; b\n")},
      {"GIMP channel over 255", textFile("GIMP Palette\n1 2 256\n")},
      {"GIMP two numbers", textFile("GIMP Palette\n1 2\n")},
      {"GIMP stray word", textFile("GIMP Palette\nhello\n1 2 3\n")},
      {"GIMP no colours", textFile("GIMP Palette\nName: x\n")},
      {"GIMP negative", textFile("GIMP Palette\n-1 2 3\n")},
      {"JASC short", textFile("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n")},
      {"JASC version", textFile("JASC-PAL\n0200\n1\n1 2 3\n")},
      {"JASC count 0", textFile("JASC-PAL\n0100\n0\n")},
      {"JASC count 257", textFile("JASC-PAL\n0100\n257\n1 2 3\n")},
      {"act count 0", actFile({rgb(1, 2, 3)}, 0)},
      {"act count 257", actFile({rgb(1, 2, 3)}, 257)},
      {"hex five digits", textFile("#12345\n")},
      {"hex with a word", textFile("#123456\nred\n")},
      {"a BMP file", bmp},
      {"a BMP file of 768 bytes not named .act", bmpOf768},
      {"RIFF version 0x0301", riffBadVersion},
      {"RIFF entries past the chunk", riffShort},
  };
  for (const auto& [what, bytes] : cases) {
    EditorPalette palette;
    palette.colors = {42};
    EXPECT_FALSE(readEditorPalette(bytes.data(), bytes.size(), "p.pal", palette)) << what;
    EXPECT_EQ(palette.colors, std::vector<uint32_t>{42}) << what;
  }
  EditorPalette palette;
  EXPECT_TRUE(readEditorPalette(bmpOf768.data(), bmpOf768.size(), "p.ACT", palette))
      << "the name settles a 768-byte file that starts like an image";
}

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

// The quantizer's output on the two pinned pictures. A change here changes
// every palette palgen makes of a picture of more than 16 colours.
TEST(MedianCut, PinnedOnTwoPictures) {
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
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = testPaletteColors()[15 - i];
  const std::vector<uint8_t> file = buildRiffPalette(colors);
  EXPECT_EQ(file.size(), kRiffPaletteFileBytes);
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
      const uint32_t color = decoded.colors[i] & 0xFFFFFF;
      const bool exact = color == palette.colors[indices.indices[i]];
      EXPECT_EQ(distances.indices[i] == 0, exact) << name << " pixel " << i;
    }
  }
}

TEST(PaletteMapping, MeasuresDistancesAndBucketsThem) {
  EXPECT_EQ(integerSquareRoot(0), 0u);
  EXPECT_EQ(integerSquareRoot(195075), 441u);  // 3 x 255^2
  EXPECT_EQ(integerSquareRoot(255), 15u);
  EXPECT_EQ(integerSquareRoot(256), 16u);
  Palette palette;
  palette.colors.fill(0);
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
  EXPECT_EQ(Bytes(distances.indices.begin(), distances.indices.end()), (Bytes{0, 1, 1, 2, 15}));
  EXPECT_EQ(account.exact, 1u);
  EXPECT_EQ(account.colors.size(), 5u);
  EXPECT_EQ(account.worstSquared, 255u * 255u);
  EXPECT_EQ(account.worstX, 4);
  EXPECT_EQ(account.worstIndex, 15);
  // Without a distance picture or an account the indices are the same.
  IndexGrid plain;
  mapToPalette(image, palette, plain, nullptr, nullptr);
  EXPECT_EQ(plain.indices, indices.indices);
}
