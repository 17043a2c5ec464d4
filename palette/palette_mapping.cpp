// One pass over the pixels: the octree's index, the distance and its bucket.
#include "palette_mapping.h"

#include <algorithm>
#include <vector>

#include "color_cache.h"
#include "color_octree.h"

const ColorTable kDistanceColors = {
    makeColor(0, 0, 0),     makeColor(0, 0, 160),   makeColor(0, 0, 255),   makeColor(0, 96, 255),
    makeColor(0, 160, 255), makeColor(0, 224, 224), makeColor(0, 192, 128), makeColor(0, 192, 0),
    makeColor(128, 224, 0), makeColor(192, 240, 0), makeColor(255, 255, 0), makeColor(255, 208, 0),
    makeColor(255, 160, 0), makeColor(255, 112, 0), makeColor(255, 64, 0),  makeColor(255, 0, 0)};

uint32_t integerSquareRoot(uint32_t value) {
  uint32_t root = 0;
  for (uint32_t bit = uint32_t{1} << 15; bit != 0; bit >>= 1) {
    const uint32_t trial = root | bit;
    if (trial * trial <= value) root = trial;
  }
  return root;
}

namespace {

uint32_t squaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

}  // namespace

void mapToPalette(const DecodedImage& image, const Palette& palette, IndexGrid& indices,
                  IndexGrid* distances, MappingAccount* account) {
  ColorOctree tree;
  for (int i = 0; i < kPaletteColors; ++i)
    tree.insertColor(palette.colors[i], static_cast<uint8_t>(i));
  ColorCache cache(tree);

  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  indices.width = width;
  indices.height = height;
  indices.indices.resize(size_t{width} * height);
  if (distances != nullptr) {
    distances->width = width;
    distances->height = height;
    distances->indices.resize(size_t{width} * height);
  }

  for (size_t i = 0; i < indices.indices.size(); ++i) {
    const uint32_t color = image.colors[i] & 0xFFFFFF;
    const uint8_t index = cache.lookupColor(color);
    indices.indices[i] = index;
    if (account != nullptr)
      countPixel(*account, palette, color, index, static_cast<int32_t>(i % width),
                 static_cast<int32_t>(i / width));
    if (distances != nullptr) {
      const uint32_t distance = integerSquareRoot(squaredDistance(color, palette.colors[index]));
      distances->indices[i] = static_cast<uint8_t>(
          distance == 0 ? 0 : std::min<uint32_t>(15, 1 + distance / kDistanceStep));
    }
  }
}
