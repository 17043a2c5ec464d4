// The error measure of the palette benchmark (palette_quality.sh): how far a
// picture's pixels move when mapped onto a palette, two ways.
//
//   palette_error PICTURE PALETTE...       one line per palette:
//       NAME COLOURS PIXELS NEAREST LOOKUP
//   palette_error --median-cut PICTURE     the median cut's 16 colours
//                                          (palgen's quantizer before its
//                                          refinement), as #rrggbb lines
//
// PICTURE is a PNG, JPEG, GIF or BMP the suite reads. A PALETTE is a text
// file of #rrggbb lines (at most 16; the first 16 count) or an 88-byte RIFF
// palette as palgen writes. NEAREST and LOOKUP are sums over every pixel of
// the squared RGB distance (dr^2 + dg^2 + db^2) to the colour it is mapped to:
// the nearest palette colour (a scan of the palette), and the colour the
// engine's lookup gives it (ColorOctree, the palette's colours inserted in
// order, as tilegen and palmap build it). The measure is this program's own:
// it shares only the decoders, the histogram, ColorOctree and the squared
// distance with the tools, not the quantizer's measure (color_fit.h).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "color_fit.h"
#include "color_octree.h"
#include "image_loader.h"
#include "median_cut.h"

namespace {

bool readPalette(const std::string& path, std::vector<uint32_t>& palette) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) return false;
  if (bytes.size() == 88 && bytes.compare(0, 4, "RIFF") == 0) {
    for (size_t i = 0; i < 16; ++i) {
      const auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
      const size_t at = 24 + 4 * i;
      palette.push_back(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16);
    }
    return true;
  }
  size_t at = 0;
  while (at < bytes.size() && palette.size() < 16) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (line.size() < 7 || line[0] != '#') continue;
    const uint32_t value = static_cast<uint32_t>(std::stoul(line.substr(1, 6), nullptr, 16));
    palette.push_back((value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16);
  }
  return !palette.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const bool medianCutOnly = argc == 3 && std::string(argv[1]) == "--median-cut";
  if (argc < 3) {
    std::fprintf(stderr, "usage: palette_error PICTURE PALETTE... | --median-cut PICTURE\n");
    return 2;
  }
  DecodedImage image;
  const char* picture = medianCutOnly ? argv[2] : argv[1];
  if (!loadImage(picture, image)) {
    std::fprintf(stderr, "palette_error: %s: %s\n", picture, imageFailureReason().c_str());
    return 1;
  }
  const std::vector<ColorCount> histogram = colorHistogram(image.colors.data(), image.colors.size());
  if (medianCutOnly) {
    for (uint32_t color : medianCut(histogram, 16))
      std::printf("#%02x%02x%02x\n", color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
    return 0;
  }
  for (int a = 2; a < argc; ++a) {
    std::vector<uint32_t> palette;
    if (!readPalette(argv[a], palette)) {
      std::fprintf(stderr, "palette_error: %s: not a palette\n", argv[a]);
      return 1;
    }
    ColorOctree tree;
    for (size_t i = 0; i < palette.size(); ++i) tree.insertColor(palette[i], static_cast<uint8_t>(i));
    uint64_t nearest = 0, lookup = 0;
    for (const ColorCount& entry : histogram) {
      uint32_t best = squaredDistance(entry.color, palette[0]);
      for (uint32_t color : palette) best = std::min(best, squaredDistance(entry.color, color));
      nearest += best * entry.count;
      lookup += squaredDistance(entry.color, palette[tree.lookupColor(entry.color)]) * entry.count;
    }
    std::printf("%s %zu %zu %llu %llu\n", argv[a], palette.size(), image.colors.size(),
                static_cast<unsigned long long>(nearest), static_cast<unsigned long long>(lookup));
  }
  return 0;
}
