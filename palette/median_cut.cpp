// Median cut over a sorted colour histogram; every step is integer
// arithmetic and every tie is settled by a fixed rule (median_cut.h).
#include "median_cut.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Channel order for ties: green, red, blue; shifts into the 24-bit colour.
constexpr std::array<int, 3> kChannelShifts = {8, 0, 16};

// Pictures of up to this many pixels have their colours sorted; larger ones
// are counted through a bitmap of every 24-bit colour (2 MiB), which costs
// more than a sort of a small picture.
constexpr size_t kSortedHistogramPixels = size_t{1} << 18;

uint32_t channel(uint32_t color, int shift) { return color >> shift & 0xFF; }

struct Box {
  size_t begin;  // a range of the working histogram
  size_t end;
  uint64_t pixels;
  int widestShift;
  uint32_t extent;
};

void describe(Box& box, const std::vector<ColorCount>& colors) {
  box.pixels = 0;
  box.extent = 0;
  box.widestShift = kChannelShifts[0];
  std::array<uint32_t, 3> low = {255, 255, 255}, high = {0, 0, 0};
  for (size_t i = box.begin; i < box.end; ++i) {
    box.pixels += colors[i].count;
    for (size_t c = 0; c < 3; ++c) {
      const uint32_t value = channel(colors[i].color, kChannelShifts[c]);
      low[c] = std::min(low[c], value);
      high[c] = std::max(high[c], value);
    }
  }
  for (size_t c = 0; c < 3; ++c) {
    const uint32_t range = high[c] - low[c];
    if (c == 0 || range > box.extent) {
      box.extent = range;
      box.widestShift = kChannelShifts[c];
    }
  }
}

uint32_t meanColor(const Box& box, const std::vector<ColorCount>& colors) {
  std::array<uint64_t, 3> sums = {0, 0, 0};  // red, green, blue
  for (size_t i = box.begin; i < box.end; ++i)
    for (int c = 0; c < 3; ++c)
      sums[c] += uint64_t{channel(colors[i].color, 8 * c)} * colors[i].count;
  uint32_t color = 0;
  for (int c = 0; c < 3; ++c)
    color |= static_cast<uint32_t>((sums[c] + box.pixels / 2) / box.pixels) << (8 * c);
  return color;
}

uint32_t brightness(uint32_t color) {
  return 299 * channel(color, 0) + 587 * channel(color, 8) + 114 * channel(color, 16);
}

}  // namespace

std::vector<ColorCount> colorHistogram(const uint32_t* colors, size_t count) {
  std::vector<ColorCount> histogram;
  if (count <= kSortedHistogramPixels) {
    std::vector<uint32_t> sorted(colors, colors + count);
    for (uint32_t& color : sorted) color &= 0xFFFFFF;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t color : sorted) {
      if (histogram.empty() || histogram.back().color != color) histogram.push_back({color, 0});
      ++histogram.back().count;
    }
    return histogram;
  }
  // A large picture: one bit per 24-bit colour marks the colours present, and
  // a colour's place in the histogram is the number of marked colours below
  // it, so the histogram comes out in colour order without a sort.
  constexpr size_t kWords = (size_t{1} << 24) / 64;
  std::vector<uint64_t> present(kWords, 0);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t color = colors[i] & 0xFFFFFF;
    present[color >> 6] |= uint64_t{1} << (color & 63);
  }
  std::vector<uint32_t> before(kWords);  // marked colours in the words before
  uint32_t marked = 0;
  for (size_t w = 0; w < kWords; ++w) {
    before[w] = marked;
    marked += static_cast<uint32_t>(std::popcount(present[w]));
  }
  histogram.reserve(marked);
  for (size_t w = 0; w < kWords; ++w)
    for (uint64_t bits = present[w]; bits != 0; bits &= bits - 1)
      histogram.push_back({static_cast<uint32_t>(w * 64 + std::countr_zero(bits)), 0});
  for (size_t i = 0; i < count; ++i) {
    const uint32_t color = colors[i] & 0xFFFFFF;
    const uint64_t below = present[color >> 6] & ((uint64_t{1} << (color & 63)) - 1);
    ++histogram[before[color >> 6] + static_cast<uint32_t>(std::popcount(below))].count;
  }
  return histogram;
}

std::vector<uint32_t> medianCut(const std::vector<ColorCount>& histogram, size_t wanted) {
  std::vector<ColorCount> colors = histogram;
  std::vector<Box> boxes;
  if (colors.empty() || wanted == 0) return {};
  boxes.push_back({0, colors.size(), 0, 0, 0});
  describe(boxes[0], colors);

  while (boxes.size() < wanted) {
    size_t chosen = boxes.size();
    uint64_t best = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      const uint64_t score = boxes[b].pixels * boxes[b].extent;
      if (chosen == boxes.size() || score > best) {
        chosen = b;
        best = score;
      }
    }
    if (chosen == boxes.size()) break;

    Box& box = boxes[chosen];
    const int shift = box.widestShift;
    std::sort(colors.begin() + static_cast<std::ptrdiff_t>(box.begin),
              colors.begin() + static_cast<std::ptrdiff_t>(box.end),
              [shift](const ColorCount& a, const ColorCount& b) {
                const uint32_t ka = channel(a.color, shift), kb = channel(b.color, shift);
                return ka != kb ? ka < kb : a.color < b.color;
              });
    const uint64_t half = (box.pixels + 1) / 2;
    uint64_t running = 0;
    size_t cut = box.begin;
    while (cut < box.end - 1) {
      running += colors[cut].count;
      ++cut;
      if (running >= half) break;
    }
    Box upper{cut, box.end, 0, 0, 0};
    box.end = cut;
    describe(box, colors);
    describe(upper, colors);
    boxes.push_back(upper);
  }

  std::vector<uint32_t> result;
  for (const Box& box : boxes) result.push_back(meanColor(box, colors));
  sortByBrightness(result);
  return result;
}

void sortByBrightness(std::vector<uint32_t>& colors) {
  std::sort(colors.begin(), colors.end(), [](uint32_t a, uint32_t b) {
    const uint32_t ba = brightness(a), bb = brightness(b);
    return ba != bb ? ba < bb : a < b;
  });
}
