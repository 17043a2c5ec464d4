// How well a palette fits a picture's colours, measured two ways:
//
// - nearest: every colour to the palette colour at the smallest squared RGB
//   distance (the best any mapping onto that palette can do);
// - lookup: every colour to the index ColorOctree gives it, the mapping of
//   tilegen, stencilgen and palmap (the pictures the engine really shows).
//
// Both are the sum over the colours of count x squared RGB distance to the
// colour mapped to, in integers, so the quantizer's choices (quantizer.h) are
// the same on every system.
//
// The lookup is cheap to evaluate without building a tree. Write a colour as
// its lookup key: the 24 bits (blue, green, red) of level 0, then those of
// level 1, ... level 7, the octree's slot number of each level in turn:
//
//   key = child(colour, 0) << 21 | child(colour, 1) << 18 | ... | child(colour, 7)
//
// On each level the tree takes the slot c ^ j for the smallest j that holds a
// palette colour, among the palette colours left after the levels above, and
// never comes back: the smallest XOR first on level 0, then on level 1, and so
// on, which is the smallest key XOR as one 24-bit number. So the lookup gives
// the palette colour whose key has the smallest XOR with the colour's key (of
// equal colours the highest index, as the tree keeps the last inserted).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "median_cut.h"

constexpr size_t kMaxFitColors = 16;

// The colour's lookup key, as above.
uint32_t lookupKey(uint32_t color);

// The index the octree gives `color` among `palette` (at most 16 colours,
// not empty): the smallest key XOR, ties to the highest index.
size_t lookupIndex(const std::vector<uint32_t>& palette, uint32_t color);

// The index of the palette colour nearest to `color`, ties to the lowest.
size_t nearestIndex(const std::vector<uint32_t>& palette, uint32_t color);

uint32_t squaredDistance(uint32_t a, uint32_t b);

// The two errors of a palette for a histogram.
struct FitErrors {
  uint64_t nearest = 0;
  uint64_t lookup = 0;
};

FitErrors fitErrors(const std::vector<ColorCount>& histogram, const std::vector<uint32_t>& palette);

// A histogram laid out for repeated measuring, and for one palette the best
// and second-best palette colour of every histogram colour both ways, so that
// the errors after moving one palette colour take one pass with two distances
// per histogram colour (trialErrors).
class PaletteFit {
 public:
  explicit PaletteFit(const std::vector<ColorCount>& histogram);

  size_t size() const { return weight_.size(); }

  // Measures `palette` (1 to 16 colours) and keeps what trialErrors needs.
  void measure(const std::vector<uint32_t>& palette);
  const std::vector<uint32_t>& palette() const { return palette_; }
  FitErrors errors() const { return errors_; }

  // The errors if palette colour `index` were `color` (not a colour the
  // palette already holds).
  FitErrors trialErrors(size_t index, uint32_t color) const;

  // Per palette colour, the pixel counts and channel sums of the histogram
  // colours mapped to it, `nearestWeight` times by nearest and
  // `lookupWeight` times by the lookup: its centroid is the colour that
  // minimises nearestWeight x nearest + lookupWeight x lookup error while the
  // mapping stays.
  struct Centroid {
    uint64_t count = 0;
    std::array<uint64_t, 3> sums{};  // red, green, blue
  };
  std::vector<Centroid> centroids(uint64_t nearestWeight, uint64_t lookupWeight) const;

  // Per palette colour, with the objective nearestWeight x nearest +
  // lookupWeight x lookup error: how much it would grow if the colour were
  // taken away (its colours going to their second choice both ways; the
  // lookup's second choice may be the better, so this can be negative), the
  // objective's share of the colours nearest to it, and of those the one that
  // costs most (an index of the histogram; worstError 0 for none).
  struct Share {
    int64_t removalCost = 0;
    uint64_t error = 0;
    size_t worst = 0;
    uint64_t worstError = 0;
  };
  std::vector<Share> shares(uint64_t nearestWeight, uint64_t lookupWeight) const;

  uint32_t colorAt(size_t i) const;

 private:
  // The histogram, one array per field.
  std::vector<int32_t> red_, green_, blue_;
  std::vector<uint32_t> key_;
  std::vector<uint32_t> weight_;  // pixel counts (a picture has fewer than 2^32 pixels)
  // For the measured palette, per histogram colour: nearest distance, second
  // nearest distance and the nearest's index; the lookup's key XOR, the next
  // smallest XOR, their indices, and the squared distances to both.
  std::vector<uint32_t> near1_, near2_, nearIndex_;
  std::vector<uint32_t> xor1_, xor2_, look1_, look2_, lookIndex_, lookIndex2_;
  std::vector<uint32_t> palette_;
  FitErrors errors_;
};
