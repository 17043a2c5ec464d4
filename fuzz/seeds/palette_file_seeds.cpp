// Seeds for the readers of editors' palette files and images' colour tables:
// one file of each format palgen recognises (the text formats also after a
// UTF-8 byte order mark), the forms at the edges of the formats (a list of
// 768 bytes, header-only files, a GIMP file with a stray word after its
// colours), and indexed PNG and GIF images.
#include "fixtures.h"
#include "image_writers.h"
#include "seed_corpus.h"

SeedList editorPaletteSeeds() {
  Bytes act(768, 0);
  for (size_t i = 0; i < act.size(); ++i) act[i] = static_cast<uint8_t>(i * 7);
  Bytes counted = act;
  counted.insert(counted.end(), {0, 16, 0xFF, 0xFF});
  const RgbaImage image = patternImage(8, 4);
  const std::string bom = "\xEF\xBB\xBF";
  std::string list96;
  for (int i = 0; i < 96; ++i) list96 += i % 2 ? "#0a1b2c\n" : "#FfEe00\n";
  return {
      {"gimp.gpl", textBytes("GIMP Palette\nName: seed\nColumns: 4\n#\n  0   0   0\tBlack\n"
                             "255 128   7\tOrange\n 12  34  56\n")},
      {"aseprite.gpl", textBytes("GIMP Palette\r\nChannels: RGBA\r\n1 2 3 255 A\r\n4 5 6 0\r\n")},
      {"jasc.pal", textBytes("JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 255 255\r\n1 2 3 255\r\n")},
      {"list.hex", textBytes("; hex list\n#1a1c2c\n5d275d\n\n#B13E53\n")},
      {"list96.txt", textBytes(list96)},
      {"paint.net.txt",
       textBytes(bom + "; paint.net Palette File\r\n; Colors are aarrggbb\r\nFF1A1C2C\r\n"
                       "805d275d\r\n")},
      {"bom.gpl", textBytes(bom + "GIMP Palette\r\nName: bom\r\n 1 2 3\tOne\r\n")},
      {"bom.pal", textBytes(bom + "JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n")},
      {"bom.hex", textBytes(bom + "#1a1c2c\n")},
      {"header.gpl", textBytes("GIMP Palette\nName: empty\nColumns: 4\n#\n")},
      {"header.pal", textBytes("JASC-PAL\r\n0100\r\n0\r\n")},
      {"stray.gpl", textBytes("GIMP Palette\n1 2 3\n4 5 6\nName: late\n")},
      {"plain.act", act},
      {"counted.act", counted},
      {"riff.pal", makeRiffPalette(testPaletteColors())},
      {"riff3.pal", makeRiffPalette({rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)})},
      {"indexed.png", makePng(image, PngKind::Palette)},
      {"indexed.gif", makeGif(image)},
      {"transparent.gif", makeGif(image, false, true)},
  };
}
