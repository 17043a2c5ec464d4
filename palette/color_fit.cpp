// The two errors of a palette (color_fit.h). A histogram colour's best and
// second-best palette colours are found by packing each distance with its
// palette index into one 32-bit value (distance << 4 | index), so one minimum
// gives both, and ties go where the mappings send them without a branch.
#include "color_fit.h"

#include <algorithm>
#include <limits>

#include "decoded_image.h"

namespace {

// Histogram colours are measured in blocks of this many; the arrays are
// padded to whole blocks with colours of no pixels, which change no sum.
constexpr size_t kBlock = 256;
// All ones: as a starting minimum it loses to every packed value, and it also caps pixel counts to
// 32 bits.
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Red is the low byte, green the next and blue the third, as in every colour here.
uint32_t channel(uint32_t color, int shift) { return color >> shift & 0xFF; }

// A palette spread into arrays of 16 (unused places never win).
struct SpreadPalette {
  std::array<int32_t, kMaxFitColors> red{}, green{}, blue{};
  std::array<uint32_t, kMaxFitColors> key{};
  std::array<uint32_t, kMaxFitColors> unused{};  // all ones where no colour is
};

// Copies at most kMaxFitColors entries. Places past the palette's end keep zero channels and keys
// and are marked in `unused`.
SpreadPalette spread(const std::vector<uint32_t>& palette) {
  SpreadPalette s;
  for (size_t i = 0; i < kMaxFitColors; ++i) {
    if (i < palette.size()) {
      s.red[i] = static_cast<int32_t>(channel(palette[i], 0));
      s.green[i] = static_cast<int32_t>(channel(palette[i], 8));
      s.blue[i] = static_cast<int32_t>(channel(palette[i], 16));
      s.key[i] = lookupKey(palette[i]);
    } else {
      s.unused[i] = kNone;
    }
  }
  return s;
}

// The squared distance is at most 3 * 255 * 255 = 195075, so even after shifting left by 4
// (3121200) it fits in 32 bits.
uint32_t distanceTo(int32_t r, int32_t g, int32_t b, uint32_t color) {
  const int32_t dr = r - static_cast<int32_t>(channel(color, 0));
  const int32_t dg = g - static_cast<int32_t>(channel(color, 8));
  const int32_t db = b - static_cast<int32_t>(channel(color, 16));
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

}  // namespace

// Interleaves the bits from the most significant down, blue then green then red for each bit, into
// a 24-bit key. In the XOR of two keys, the highest differing bit decides, so colours sharing high
// bits across all three channels compare as close.
uint32_t lookupKey(uint32_t color) {
  uint32_t key = 0;
  for (int bit = 7; bit >= 0; --bit)
    key = key << 3 | (color >> (16 + bit) & 1) << 2 | (color >> (8 + bit) & 1) << 1 |
          (color >> bit & 1);
  return key;
}

uint32_t squaredDistance(uint32_t a, uint32_t b) {
  return distanceTo(static_cast<int32_t>(channel(a, 0)), static_cast<int32_t>(channel(a, 8)),
                    static_cast<int32_t>(channel(a, 16)), b);
}

// Picks the entry whose key XOR is smallest, with ties going to the later index through <=,
// matching the 15 - index packing in measure. An empty palette yields 0.
size_t lookupIndex(const std::vector<uint32_t>& palette, uint32_t color) {
  const uint32_t key = lookupKey(color);
  size_t best = 0;
  for (size_t i = 1; i < palette.size(); ++i)
    if ((lookupKey(palette[i]) ^ key) <= (lookupKey(palette[best]) ^ key)) best = i;
  return best;
}

// Strict < gives ties to the lowest index, as the packed minimum in measure does.
size_t nearestIndex(const std::vector<uint32_t>& palette, uint32_t color) {
  size_t best = 0;
  for (size_t i = 1; i < palette.size(); ++i)
    if (squaredDistance(color, palette[i]) < squaredDistance(color, palette[best])) best = i;
  return best;
}

FitErrors fitErrors(const std::vector<ColorCount>& histogram, const std::vector<uint32_t>& palette) {
  PaletteFit fit(histogram);
  fit.measure(palette);
  return fit.errors();
}

// Pads to whole blocks, so 300 colours become 512 entries. The padding entries are black with
// weight zero. Colours are cut to 24 bits and counts are capped at kNone.
PaletteFit::PaletteFit(const std::vector<ColorCount>& histogram) {
  const size_t n = histogram.size();
  const size_t padded = (n + kBlock - 1) / kBlock * kBlock;
  red_.resize(padded, 0);
  green_.resize(padded, 0);
  blue_.resize(padded, 0);
  key_.resize(padded, 0);
  weight_.resize(padded, 0);
  for (size_t j = 0; j < n; ++j) {
    const uint32_t color = histogram[j].color & 0xFFFFFF;
    red_[j] = static_cast<int32_t>(channel(color, 0));
    green_[j] = static_cast<int32_t>(channel(color, 8));
    blue_[j] = static_cast<int32_t>(channel(color, 16));
    key_[j] = lookupKey(color);
    weight_[j] = static_cast<uint32_t>(std::min<uint64_t>(histogram[j].count, kNone));
  }
}

uint32_t PaletteFit::colorAt(size_t i) const {
  return makeColor(static_cast<uint32_t>(red_[i]), static_cast<uint32_t>(green_[i]),
                   static_cast<uint32_t>(blue_[i]));
}

// The palette must hold at least one colour, since palette[lookIndex_] is read for every histogram
// colour. Later calls to trialErrors, centroids and shares read what this stores.
void PaletteFit::measure(const std::vector<uint32_t>& palette) {
  palette_ = palette;
  const SpreadPalette s = spread(palette);
  const size_t n = size();
  near1_.resize(n);
  near2_.resize(n);
  nearIndex_.resize(n);
  xor1_.resize(n);
  xor2_.resize(n);
  look1_.resize(n);
  look2_.resize(n);
  lookIndex_.resize(n);
  lookIndex2_.resize(n);
  errors_ = {};
  // Blocks of histogram colours, each palette colour in turn over the block:
  // the running smallest and second smallest packed values per colour.
  std::array<uint32_t, kBlock> n1, n2, x1, x2;
  // At most 16 colours compete, because the index has only 4 bits in each packed value.
  const size_t k = std::min(palette.size(), kMaxFitColors);
  for (size_t begin = 0; begin < n; begin += kBlock) {
    constexpr size_t count = kBlock;
    const int32_t* reds = red_.data() + begin;
    const int32_t* greens = green_.data() + begin;
    const int32_t* blues = blue_.data() + begin;
    const uint32_t* keys = key_.data() + begin;
    n1.fill(kNone);
    n2.fill(kNone);
    x1.fill(kNone);
    x2.fill(kNone);
    for (size_t i = 0; i < k; ++i) {
      const int32_t pr = s.red[i], pg = s.green[i], pb = s.blue[i];
      const uint32_t pk = s.key[i], index = static_cast<uint32_t>(i);
      for (size_t j = 0; j < count; ++j) {
        const int32_t dr = reds[j] - pr, dg = greens[j] - pg, db = blues[j] - pb;
        // The distance sits above the index, so the minimum picks the smallest distance, and among
        // equal distances the lowest index. For example, distance 5 at index 2 packs to 82 and at
        // index 7 to 87, so index 2 wins.
        const uint32_t v = static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 4 | index;
        // The second-best value must be updated before the best: max(old best, v) is the loser of
        // the two, and min keeps the smaller loser. Updating n1 first would lose the old best.
        n2[j] = std::min(n2[j], std::max(n1[j], v));
        n1[j] = std::min(n1[j], v);
        // Equal keys (equal colours): the highest index wins, as in the tree.
        const uint32_t x = (keys[j] ^ pk) << 4 | (15 - index);
        x2[j] = std::min(x2[j], std::max(x1[j], x));
        x1[j] = std::min(x1[j], x);
      }
    }
    for (size_t j = 0; j < count; ++j) {
      const size_t at = begin + j;
      const int32_t r = reds[j], g = greens[j], b = blues[j];
      near1_[at] = n1[j] >> 4;
      // Stays kNone when only one palette colour is measured, since nothing is second.
      near2_[at] = n2[j] == kNone ? kNone : n2[j] >> 4;
      nearIndex_[at] = n1[j] & 15;
      xor1_[at] = x1[j] >> 4;
      lookIndex_[at] = 15 - (x1[j] & 15);
      // Stores the real squared distance to the colour the key lookup chooses, not the XOR value,
      // so the lookup error is comparable with the nearest error.
      look1_[at] = distanceTo(r, g, b, palette[lookIndex_[at]]);
      // With a single palette colour there is no second lookup choice, so index 0 and distance 0
      // fill its place.
      if (x2[j] == kNone) {
        xor2_[at] = kNone;
        lookIndex2_[at] = 0;
        look2_[at] = 0;
      } else {
        xor2_[at] = x2[j] >> 4;
        lookIndex2_[at] = 15 - (x2[j] & 15);
        look2_[at] = distanceTo(r, g, b, palette[lookIndex2_[at]]);
      }
      // Each distance is weighted by its pixel count in 64 bits; padding entries have weight zero
      // and add nothing.
      errors_.nearest += uint64_t{near1_[at]} * weight_[at];
      errors_.lookup += uint64_t{look1_[at]} * weight_[at];
    }
  }
}

// Gives the errors if entry `index` became `color`, without measuring again. For each histogram
// colour, the best of the other entries is the stored second best where the moved entry was best,
// and the stored best otherwise; the new colour then competes with that.
FitErrors PaletteFit::trialErrors(size_t index, uint32_t color) const {
  const int32_t cr = static_cast<int32_t>(channel(color, 0));
  const int32_t cg = static_cast<int32_t>(channel(color, 8));
  const int32_t cb = static_cast<int32_t>(channel(color, 16));
  const uint32_t key = lookupKey(color);
  const uint32_t moved = static_cast<uint32_t>(index);
  FitErrors errors;
  for (size_t begin = 0; begin < size(); begin += kBlock) {
    uint64_t nearestSum = 0, lookupSum = 0;
    for (size_t j = begin; j < begin + kBlock; ++j) {
      const int32_t dr = red_[j] - cr, dg = green_[j] - cg, db = blue_[j] - cb;
      const uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
      const uint32_t x = key_[j] ^ key;
      // Without the moved colour: the second best where it was the best
      // (masks of all ones or zeros choose, so the loop has no branch).
      const uint32_t nearMoved = 0u - static_cast<uint32_t>(nearIndex_[j] == moved);
      const uint32_t lookMoved = 0u - static_cast<uint32_t>(lookIndex_[j] == moved);
      const uint32_t nearOthers = (near2_[j] & nearMoved) | (near1_[j] & ~nearMoved);
      const uint32_t xorOthers = (xor2_[j] & lookMoved) | (xor1_[j] & ~lookMoved);
      const uint32_t lookOthers = (look2_[j] & lookMoved) | (look1_[j] & ~lookMoved);
      // The new colour takes over a lookup only with a strictly smaller XOR, so on a tie the other
      // entry keeps it.
      const uint32_t takes = 0u - static_cast<uint32_t>(x < xorOthers);
      nearestSum += uint64_t{std::min(d, nearOthers)} * weight_[j];
      lookupSum += uint64_t{(d & takes) | (lookOthers & ~takes)} * weight_[j];
    }
    errors.nearest += nearestSum;
    errors.lookup += lookupSum;
  }
  return errors;
}

// For each palette entry, sums the channels of the histogram colours it serves, weighted by
// pixels: those it is nearest to times nearestWeight, and those the lookup sends it times
// lookupWeight. One colour can count for two entries.
std::vector<PaletteFit::Centroid> PaletteFit::centroids(uint64_t nearestWeight,
                                                        uint64_t lookupWeight) const {
  std::vector<Centroid> result(palette_.size());
  const auto add = [this](Centroid& c, size_t j, uint64_t times) {
    const uint64_t w = weight_[j] * times;
    c.count += w;
    c.sums[0] += w * red_[j];
    c.sums[1] += w * green_[j];
    c.sums[2] += w * blue_[j];
  };
  for (size_t j = 0; j < size(); ++j) {
    if (nearestWeight != 0) add(result[nearIndex_[j]], j, nearestWeight);
    if (lookupWeight != 0) add(result[lookIndex_[j]], j, lookupWeight);
  }
  return result;
}

// removalCost estimates how much the weighted error rises if an entry goes. The lookup part can be
// negative, because the second lookup choice may be closer than the first. A lone entry gets the
// largest cost.
std::vector<PaletteFit::Share> PaletteFit::shares(uint64_t nearestWeight,
                                                  uint64_t lookupWeight) const {
  std::vector<Share> result(palette_.size());
  const bool alone = palette_.size() == 1;
  for (size_t j = 0; j < size(); ++j) {
    const uint64_t w = weight_[j];
    Share& nearest = result[nearIndex_[j]];
    Share& looked = result[lookIndex_[j]];
    if (alone) {
      nearest.removalCost = std::numeric_limits<int64_t>::max();
    } else {
      nearest.removalCost +=
          static_cast<int64_t>(nearestWeight * (near2_[j] - near1_[j]) * w);
      looked.removalCost += static_cast<int64_t>(lookupWeight * look2_[j] * w) -
                            static_cast<int64_t>(lookupWeight * look1_[j] * w);
    }
    // The combined error of each histogram colour is charged to its nearest entry only. worst
    // keeps the first position with the largest error, because the comparison is strict.
    const uint64_t error = (nearestWeight * near1_[j] + lookupWeight * look1_[j]) * w;
    nearest.error += error;
    if (error > nearest.worstError) {
      nearest.worstError = error;
      nearest.worst = j;
    }
  }
  return result;
}
