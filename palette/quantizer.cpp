// palgen's quantizer: 16 colours for a picture of more.
//
// What it minimises. The tools never map a pixel to its nearest palette
// colour: tilegen, stencilgen and palmap ask ColorOctree, which walks the
// colour's bits from the most significant and takes, on each level, its own
// branch when a palette colour lies there and else a neighbour in a fixed
// order, never coming back. A pixel of red 127 whose half of the red range
// holds no palette colour goes to the other half and then follows its own
// low bits there, upwards, away from 128. Palettes chosen for the nearest
// colour (a median cut, pngquant's) lose about a factor 2 through that walk.
// So the quantizer minimises
//
//     2 x nearest error + 1 x lookup error
//
// where each error is the sum over the pixels of the squared RGB distance to
// the colour the pixel is mapped to, by the nearest colour and by the lookup
// (color_fit.h). The lookup is the error of the pictures the tools make; the
// nearest term keeps the palette good for any other mapping (palmap --nearest,
// an editor), and twice its weight keeps both errors below those of the best
// quantizers around (bench/palette_quality.sh measures them on real pictures).
//
// Measuring fast. The lookup equals the smallest XOR of 24-bit keys (the
// octree's slot numbers, level 0 first; color_fit.h), so measuring a palette
// is one pass of 16 integer comparisons per colour, and the errors after
// moving one palette colour take one pass of two (PaletteFit).
//
// The steps, each keeping what lowers its measure:
//
// 1. The working histogram: at most 4096 cells, colours that differ only in
//    their lowest bits merged into their mean. Every later step works on it;
//    on real pictures 16384 cells give the same errors within 1% at four
//    times the cost.
// 2. The start: the median cut of the working histogram (median_cut.h), a
//    repeated colour replaced by the worst-served colour.
// 3. Means: Lloyd's rounds (k-means) with every colour mapped to its nearest,
//    each palette colour moved to the pixel-weighted mean of its colours.
// 4. Swaps: the palette colour whose loss costs least moves to the
//    worst-served colour of the palette colour with the largest error, and
//    the means settle again; the first swap that does not pay ends the step.
//    Steps 3 and 4 minimise the nearest error alone: a good spread first.
// 5. Joint rounds: each palette colour moves to the mean of the colours
//    mapped to it, those of the nearest mapping counted twice and those of
//    the lookup once, which minimises the objective while the mappings stay.
// 6. The boundary search: the lookup changes where a channel crosses a
//    multiple of 128, 64, ... 4, so each palette colour in turn tries each
//    channel just below and at the multiple nearest to it, for each of those
//    powers of two; the best trial is kept. After each sweep the joint rounds.
// 7. Joint swaps: step 4 on the objective, settled by the joint rounds and
//    one sweep of the search.
// 8. A palette whose lookup error is larger than the start's gives way to
//    the start. The colours are ordered by brightness, as the median cut
//    orders them.
//
// Every quantity is an integer and every tie has a fixed rule (the lowest
// index, the first colour in histogram order), so one picture gives one
// palette on every system. No step makes a colour twice: a move onto a
// colour the palette holds is not tried, a round that would make one ends.
//
// What did not pay: a second start (a cut that minimises the variance) gave
// 4% at twice the cost; retrying a failed swap with the next-weakest colour
// under 1% at twice the cost; the lookup alone as objective (Lloyd's rounds
// with the lookup's mapping) a lookup error 27% below pngquant's but a
// nearest error 12% above it.
#include "quantizer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "color_fit.h"

namespace {

constexpr uint32_t kNoCell = std::numeric_limits<uint32_t>::max();

uint32_t channel(uint32_t color, int shift) { return color >> shift & 0xFF; }

uint32_t withChannel(uint32_t color, int shift, uint32_t value) {
  return (color & ~(uint32_t{0xFF} << shift)) | value << shift;
}

bool holds(const std::vector<uint32_t>& palette, uint32_t color) {
  return std::find(palette.begin(), palette.end(), color) != palette.end();
}

bool hasRepeats(const std::vector<uint32_t>& palette) {
  for (size_t a = 0; a < palette.size(); ++a)
    for (size_t b = a + 1; b < palette.size(); ++b)
      if (palette[a] == palette[b]) return true;
  return false;
}

uint64_t objective(const FitErrors& errors, const QuantizerSteps& steps) {
  return steps.nearestWeight * errors.nearest + steps.lookupWeight * errors.lookup;
}

// Replaces each repeat of an earlier colour by the histogram colour that is
// worst served (largest count x nearest distance, ties to the first), so the
// palette holds distinct colours. Leaves `fit` measuring the result.
void separate(PaletteFit& fit, std::vector<uint32_t>& palette) {
  for (size_t b = 1; b < palette.size(); ++b) {
    if (std::find(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(b),
                  palette[b]) == palette.begin() + static_cast<std::ptrdiff_t>(b))
      continue;
    fit.measure(palette);
    uint64_t worst = 0;
    size_t chosen = 0;
    for (const PaletteFit::Share& share : fit.shares(1, 0))
      if (share.worstError > worst) {
        worst = share.worstError;
        chosen = share.worst;
      }
    palette[b] = fit.colorAt(chosen);
  }
  fit.measure(palette);
}

// Lloyd's rounds: every palette colour moves to the centroid of the colours
// mapped to it (weighted as the objective weighs the two mappings), while
// that lowers the objective. Leaves `fit` measuring the result.
void lloydRounds(PaletteFit& fit, std::vector<uint32_t>& palette, uint64_t nearestWeight,
                 uint64_t lookupWeight, int rounds) {
  const auto cost = [&](const FitErrors& e) {
    return nearestWeight * e.nearest + lookupWeight * e.lookup;
  };
  uint64_t current = cost(fit.errors());
  for (int round = 0; round < rounds; ++round) {
    std::vector<uint32_t> moved = palette;
    const std::vector<PaletteFit::Centroid> centroids = fit.centroids(nearestWeight, lookupWeight);
    for (size_t i = 0; i < moved.size(); ++i) {
      const PaletteFit::Centroid& c = centroids[i];
      if (c.count == 0) continue;
      uint32_t color = 0;
      for (int k = 0; k < 3; ++k)
        color |= static_cast<uint32_t>((c.sums[k] + c.count / 2) / c.count) << (8 * k);
      moved[i] = color;
    }
    if (moved == palette || hasRepeats(moved)) break;
    fit.measure(moved);
    const uint64_t next = cost(fit.errors());
    if (next >= current) {
      fit.measure(palette);
      break;
    }
    palette = moved;
    current = next;
  }
}

// Swaps: the colour whose loss costs least (its colours going to their second
// choice) moves to the worst-served colour of the palette colour with the
// largest error, and `settle` refines; kept while the objective (nearestWeight
// x nearest + lookupWeight x lookup error) falls. Leaves `fit` measuring the
// result.
template <typename Settle>
void swapRounds(PaletteFit& fit, std::vector<uint32_t>& palette, uint64_t nearestWeight,
                uint64_t lookupWeight, int rounds, Settle settle) {
  const auto cost = [&](const FitErrors& e) {
    return nearestWeight * e.nearest + lookupWeight * e.lookup;
  };
  for (int round = 0; round < rounds; ++round) {
    const std::vector<PaletteFit::Share> shares = fit.shares(nearestWeight, lookupWeight);
    size_t weakest = 0;
    for (size_t i = 1; i < shares.size(); ++i)
      if (shares[i].removalCost < shares[weakest].removalCost) weakest = i;
    size_t crowded = shares.size();
    for (size_t i = 0; i < shares.size(); ++i)
      if (i != weakest && shares[i].worstError > 0 &&
          (crowded == shares.size() || shares[i].error > shares[crowded].error))
        crowded = i;
    if (crowded == shares.size()) break;
    const uint64_t before = cost(fit.errors());
    std::vector<uint32_t> moved = palette;
    moved[weakest] = fit.colorAt(shares[crowded].worst);
    if (holds(palette, moved[weakest])) break;
    fit.measure(moved);
    settle(moved);
    if (cost(fit.errors()) >= before) {
      fit.measure(palette);
      break;
    }
    palette = moved;
  }
}

// The boundary search: for each palette colour in turn, each channel tried
// just below and at the multiple of 2^b nearest to it (b from 7 down to the
// lowest search bit), the best trial kept when it lowers the objective; after
// each sweep that moved a colour the joint rounds. Leaves `fit` measuring the
// result.
void boundarySearch(PaletteFit& fit, std::vector<uint32_t>& palette, const QuantizerSteps& steps,
                    int sweeps) {
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    bool moved = false;
    for (size_t i = 0; i < palette.size(); ++i) {
      uint64_t best = objective(fit.errors(), steps);
      uint32_t chosen = palette[i];
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t value = channel(palette[i], shift);
        for (int bit = 7; bit >= steps.lowestSearchBit; --bit) {
          const uint32_t step = uint32_t{1} << bit;
          const uint32_t boundary = (value + step / 2) / step * step;
          for (uint32_t tried : {boundary - 1, boundary}) {
            if (boundary == 0 && tried != 0) continue;  // below 0
            if (tried > 255 || tried == value) continue;
            const uint32_t color = withChannel(palette[i], shift, tried);
            if (holds(palette, color)) continue;
            const uint64_t cost = objective(fit.trialErrors(i, color), steps);
            if (cost < best) {
              best = cost;
              chosen = color;
            }
          }
        }
      }
      if (chosen != palette[i]) {
        palette[i] = chosen;
        fit.measure(palette);
        moved = true;
      }
    }
    if (!moved) break;
    lloydRounds(fit, palette, steps.nearestWeight, steps.lookupWeight, steps.jointRounds);
  }
}

}  // namespace

std::vector<ColorCount> workingHistogram(const std::vector<ColorCount>& histogram, size_t limit) {
  if (histogram.size() <= limit) return histogram;
  size_t tableBits = 1;
  while ((size_t{1} << tableBits) < 2 * limit) ++tableBits;
  const size_t tableSize = size_t{1} << tableBits;
  struct Cell {
    uint64_t count;
    std::array<uint64_t, 3> sums;
  };
  for (int dropped = 1; dropped < 8; ++dropped) {
    const uint32_t kept = (uint32_t{0xFF} << dropped & 0xFF) * 0x010101;
    std::vector<uint32_t> slotKey(tableSize, kNoCell), slotCell(tableSize, 0);
    std::vector<Cell> cells;
    bool fits = true;
    for (const ColorCount& entry : histogram) {
      const uint32_t key = entry.color & kept;
      size_t slot = (key * 0x9E3779B1u) >> (32 - tableBits);
      while (slotKey[slot] != kNoCell && slotKey[slot] != key) slot = (slot + 1) & (tableSize - 1);
      if (slotKey[slot] == kNoCell) {
        if (cells.size() == limit) {
          fits = false;
          break;
        }
        slotKey[slot] = key;
        slotCell[slot] = static_cast<uint32_t>(cells.size());
        cells.push_back(Cell{0, {0, 0, 0}});
      }
      Cell& cell = cells[slotCell[slot]];
      cell.count += entry.count;
      for (int k = 0; k < 3; ++k) cell.sums[k] += uint64_t{channel(entry.color, 8 * k)} * entry.count;
    }
    if (!fits) continue;
    // A cell's mean lies inside the cell, so the means are distinct.
    std::vector<ColorCount> merged;
    merged.reserve(cells.size());
    for (const Cell& cell : cells) {
      uint32_t color = 0;
      for (int k = 0; k < 3; ++k)
        color |= static_cast<uint32_t>((cell.sums[k] + cell.count / 2) / cell.count) << (8 * k);
      merged.push_back({color, cell.count});
    }
    std::sort(merged.begin(), merged.end(),
              [](const ColorCount& a, const ColorCount& b) { return a.color < b.color; });
    return merged;
  }
  return histogram;  // not reached: 7 dropped bits leave at most 8 cells
}

std::vector<uint32_t> quantizePalette(const std::vector<ColorCount>& histogram, size_t wanted,
                                      const QuantizerSteps& steps) {
  wanted = std::min(wanted, kMaxFitColors);
  if (wanted == 0) return {};
  if (histogram.size() <= wanted) return medianCut(histogram, wanted);
  // Enough cells that dropping bits always leaves more than `wanted`.
  const size_t cells = std::max(steps.workingColors, 8 * wanted);
  const std::vector<ColorCount> working = workingHistogram(histogram, cells);
  const std::vector<uint32_t> start = medianCut(working, wanted);
  PaletteFit fit(working);
  std::vector<uint32_t> palette = start;
  separate(fit, palette);
  const auto means = [&](std::vector<uint32_t>& p) {
    lloydRounds(fit, p, 1, 0, steps.meansRounds);
  };
  means(palette);
  swapRounds(fit, palette, 1, 0, steps.swapRounds, means);
  const auto joint = [&](std::vector<uint32_t>& p) {
    lloydRounds(fit, p, steps.nearestWeight, steps.lookupWeight, steps.jointRounds);
  };
  joint(palette);
  boundarySearch(fit, palette, steps, steps.searchSweeps);
  swapRounds(fit, palette, steps.nearestWeight, steps.lookupWeight, steps.jointSwapRounds,
             [&](std::vector<uint32_t>& p) {
               joint(p);
               boundarySearch(fit, p, steps, 1);
             });
  // The refinement never gives the pictures a larger error than the start.
  const uint64_t refined = fit.errors().lookup;
  fit.measure(start);
  if (fit.errors().lookup < refined && !hasRepeats(start)) palette = start;
  sortByBrightness(palette);
  return palette;
}
