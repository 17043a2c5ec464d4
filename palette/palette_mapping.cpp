// The three mappings, then one pass over the pixels for the distance and its
// bucket and the account.
#include "palette_mapping.h"

#include <algorithm>
#include <array>
#include <vector>

#include "color_cache.h"
#include "color_octree.h"

// Entry i is the colour of distance bucket i in the diff picture, so the order must match the
// buckets mapToPalette stores.
const ColorTable kDistanceColors = {
    makeColor(0, 0, 0),     makeColor(0, 0, 160),   makeColor(0, 0, 255),   makeColor(0, 96, 255),
    makeColor(0, 160, 255), makeColor(0, 224, 224), makeColor(0, 192, 128), makeColor(0, 192, 0),
    makeColor(128, 224, 0), makeColor(192, 240, 0), makeColor(255, 255, 0), makeColor(255, 208, 0),
    makeColor(255, 160, 0), makeColor(255, 112, 0), makeColor(255, 64, 0),  makeColor(255, 0, 0)};

// Builds the root one bit at a time from bit 15 down, keeping each bit whose square still fits; a
// 32-bit value has a root below 2^16, so trial * trial never overflows. For 50: 8 fails (64), then
// 4, 6 and 7 are kept (16, 36, 49), giving 7.
uint32_t integerSquareRoot(uint32_t value) {
  uint32_t root = 0;
  for (uint32_t bit = uint32_t{1} << 15; bit != 0; bit >>= 1) {
    const uint32_t trial = root | bit;
    if (trial * trial <= value) root = trial;
  }
  return root;
}

namespace {

// Sums the squared differences of the three low bytes; each is at most 255 * 255, so the sum is at
// most 195075.
uint32_t squaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

// Entries go into the tree in index order; unlike mapNearest, each pixel is passed as stored,
// without masking to 24 bits.
void lookUp(const DecodedImage& image, const Palette& palette, uint8_t* indices) {
  ColorOctree tree;
  for (int i = 0; i < kPaletteColors; ++i)
    tree.insertColor(palette.colors[i], static_cast<uint8_t>(i));
  ColorCache cache(tree);
  for (size_t i = 0; i < image.colors.size(); ++i) indices[i] = cache.lookupColor(image.colors[i]);
}

void mapNearest(const DecodedImage& image, const Palette& palette, uint8_t* indices) {
  for (size_t i = 0; i < image.colors.size(); ++i)
    indices[i] = nearestEntry(palette, image.colors[i] & 0xFFFFFF);
}

// Floyd-Steinberg on rows walked in turn from the left and from the right.
// `carried` holds the error each pixel of this row and the next receives, in
// sixteenths, per channel, with a column of room on either side.
void dither(const DecodedImage& image, const Palette& palette, uint8_t* indices) {
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  using Errors = std::vector<std::array<int32_t, 3>>;
  Errors thisRow(width + 2), nextRow(width + 2);
  for (size_t y = 0; y < height; ++y) {
    // Cleared each row because, after the swap below, this buffer still holds the errors of the
    // row two back.
    std::fill(nextRow.begin(), nextRow.end(), std::array<int32_t, 3>{0, 0, 0});
    const bool fromLeft = y % 2 == 0;
    for (size_t step = 0; step < width; ++step) {
      const size_t x = fromLeft ? step : width - 1 - step;
      // The offset by one lets ahead and behind at the row's ends land in the padding columns 0
      // and width + 1, which no pixel reads, so error pushed past an edge is dropped.
      const size_t at = x + 1;  // in the rows of errors
      const size_t ahead = fromLeft ? at + 1 : at - 1, behind = fromLeft ? at - 1 : at + 1;
      const uint32_t color = image.colors[y * width + x];
      std::array<int32_t, 3> wanted;
      for (int c = 0; c < 3; ++c) {
        const int32_t value = static_cast<int32_t>(color >> (8 * c) & 0xFF) +
                              ((thisRow[at][c] + 8) >> 4);  // rounded half up
        wanted[c] = std::clamp(value, 0, 255);
      }
      const uint8_t index = nearestEntry(
          palette, makeColor(static_cast<uint32_t>(wanted[0]), static_cast<uint32_t>(wanted[1]),
                             static_cast<uint32_t>(wanted[2])));
      indices[y * width + x] = index;
      for (int c = 0; c < 3; ++c) {
        // The error is measured from the clamped value, so it stays within -255 to 255; the
        // weights 7 + 3 + 5 + 1 pass on all sixteen sixteenths.
        const int32_t error =
            wanted[c] - static_cast<int32_t>(palette.colors[index] >> (8 * c) & 0xFF);
        thisRow[ahead][c] += 7 * error;
        nextRow[behind][c] += 3 * error;
        nextRow[at][c] += 5 * error;
        nextRow[ahead][c] += error;
      }
    }
    // The errors gathered for the next row become this row's; the old buffer is reused and cleared
    // at the top of the loop.
    std::swap(thisRow, nextRow);
  }
}

}  // namespace

// The strict < keeps the first of equal distances, so ties go to the lower index; every distance
// is below UINT32_MAX, so entry 0 is at least tried and taken.
uint8_t nearestEntry(const Palette& palette, uint32_t color) {
  uint8_t best = 0;
  uint32_t bestDistance = UINT32_MAX;
  for (int i = 0; i < kPaletteColors; ++i) {
    const uint32_t distance = squaredDistance(color, palette.colors[i]);
    if (distance < bestDistance) {
      best = static_cast<uint8_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void mapToPalette(const DecodedImage& image, const Palette& palette, IndexGrid& indices,
                  IndexGrid* distances, MappingAccount* account, PaletteMapping mapping) {
  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  indices.width = width;
  indices.height = height;
  // The product is taken in size_t so a large width times height does not wrap in 32 bits.
  indices.indices.resize(size_t{width} * height);
  switch (mapping) {
    case PaletteMapping::Lookup: lookUp(image, palette, indices.indices.data()); break;
    case PaletteMapping::Nearest: mapNearest(image, palette, indices.indices.data()); break;
    case PaletteMapping::Dither: dither(image, palette, indices.indices.data()); break;
  }
  if (distances != nullptr) {
    distances->width = width;
    distances->height = height;
    distances->indices.resize(size_t{width} * height);
  }
  // Without a diff picture or an account, the per-pixel measuring pass is skipped.
  if (distances == nullptr && account == nullptr) return;
  for (size_t i = 0; i < indices.indices.size(); ++i) {
    // The pixel's own colour is measured, not the dithered value, so under Dither the distance
    // shows how far each pixel really moved.
    const uint32_t color = image.colors[i] & 0xFFFFFF;
    const uint8_t index = indices.indices[i];
    if (account != nullptr)
      countPixel(*account, palette, color, index, static_cast<int32_t>(i % width),
                 static_cast<int32_t>(i / width));
    if (distances != nullptr) {
      const uint32_t distance = integerSquareRoot(squaredDistance(color, palette.colors[index]));
      // Distance 0 gives bucket 0; otherwise 1 + distance / 16, at most 15: distance 15 gives 1,
      // 40 gives 3, 224 or more gives 15.
      distances->indices[i] = static_cast<uint8_t>(
          distance == 0 ? 0 : std::min<uint32_t>(15, 1 + distance / kDistanceStep));
    }
  }
}
