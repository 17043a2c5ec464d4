// palgen's quantizer and its measure: the lookup as the smallest key XOR
// against the octree itself, the fast trial errors against measuring anew,
// the working histogram, and the properties the method promises (never a
// larger lookup error than the median cut it starts from, no colour twice,
// at most 16 colours given back as they are, the same palette for the same
// colours), with its output pinned on two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "color_fit.h"
#include "color_octree.h"
#include "color_text.h"
#include "fixtures.h"
#include "median_cut.h"
#include "palette_images.h"
#include "quantizer.h"

namespace {

// A fixed pseudo-random sequence, the same on every system.
struct Sequence {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

// A colour near `base`, each channel moved by up to +-spread (clamped).
uint32_t near(Sequence& seq, uint32_t base, int spread) {
  uint32_t color = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int value = static_cast<int>(base >> shift & 0xFF) +
                static_cast<int>(seq.next() % static_cast<uint32_t>(2 * spread + 1)) - spread;
    value = std::clamp(value, 0, 255);
    color |= static_cast<uint32_t>(value) << shift;
  }
  return color;
}

std::vector<uint32_t> randomPalette(Sequence& seq, size_t size) {
  std::vector<uint32_t> palette;
  for (size_t i = 0; i < size; ++i) palette.push_back(seq.next() & 0xFFFFFF);
  return palette;
}

// Pixels in a few clusters around random centres, some across 128.
std::vector<uint32_t> clusteredPixels(Sequence& seq, size_t count, int clusters, int spread) {
  std::vector<uint32_t> centres;
  for (int c = 0; c < clusters; ++c) centres.push_back(near(seq, 0x808080, 120));
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i < count; ++i)
    pixels.push_back(near(seq, centres[seq.next() % centres.size()], spread));
  return pixels;
}

std::vector<ColorCount> histogramOf(const std::vector<uint32_t>& pixels) {
  return colorHistogram(pixels.data(), pixels.size());
}

uint8_t octreeIndex(const std::vector<uint32_t>& palette, uint32_t color) {
  ColorOctree tree;
  for (size_t i = 0; i < palette.size(); ++i) tree.insertColor(palette[i], static_cast<uint8_t>(i));
  return tree.lookupColor(color);
}

// The two errors by brute force: the octree itself and a scan of the palette.
FitErrors slowErrors(const std::vector<ColorCount>& histogram, const std::vector<uint32_t>& palette) {
  ColorOctree tree;
  for (size_t i = 0; i < palette.size(); ++i) tree.insertColor(palette[i], static_cast<uint8_t>(i));
  FitErrors errors;
  for (const ColorCount& entry : histogram) {
    uint32_t best = ~0u;
    for (uint32_t color : palette) best = std::min(best, squaredDistance(entry.color, color));
    errors.nearest += uint64_t{best} * entry.count;
    errors.lookup +=
        uint64_t{squaredDistance(entry.color, palette[tree.lookupColor(entry.color)])} * entry.count;
  }
  return errors;
}

std::vector<std::string> hexTexts(const std::vector<uint32_t>& colors) {
  std::vector<std::string> texts;
  for (uint32_t color : colors) texts.push_back(hexColorText(color));
  return texts;
}

// Pictures of many colours for the properties below.
std::vector<std::vector<uint32_t>> makeTestPictures() {
  std::vector<std::vector<uint32_t>> pictures = {colorsOf(gradientImage()),
                                                 colorsOf(spriteImage()),
                                                 colorsOf(repeatingCutImage())};
  Sequence seq{7};
  pictures.push_back(clusteredPixels(seq, 3000, 5, 20));
  pictures.push_back(clusteredPixels(seq, 5000, 40, 6));
  // Greys on both sides of 128: the lookup's hardest case.
  std::vector<uint32_t> greys;
  for (uint32_t v = 100; v < 156; ++v) greys.push_back(v * 0x010101);
  pictures.push_back(greys);
  // Noise over the whole cube: more colours than the working histogram.
  std::vector<uint32_t> noise;
  for (int i = 0; i < 6000; ++i) noise.push_back(seq.next() & 0xFFFFFF);
  pictures.push_back(noise);
  return pictures;
}

// Each test picture's histogram and the quantizer's palette of it, made once.
struct Quantized {
  std::vector<uint32_t> pixels;
  std::vector<ColorCount> histogram;
  std::vector<uint32_t> palette;
};

const std::vector<Quantized>& quantizedPictures() {
  static const std::vector<Quantized> all = [] {
    std::vector<Quantized> made;
    for (std::vector<uint32_t>& pixels : makeTestPictures()) {
      Quantized q;
      q.histogram = histogramOf(pixels);
      q.palette = quantizePalette(q.histogram, 16);
      q.pixels = std::move(pixels);
      made.push_back(std::move(q));
    }
    return made;
  }();
  return all;
}

}  // namespace

TEST(ColorFit, TheLookupIsTheSmallestKeyXor) {
  EXPECT_EQ(lookupKey(0), 0u);
  EXPECT_EQ(lookupKey(rgb(128, 0, 0)), 1u << 21);  // level 0: red is the low bit
  EXPECT_EQ(lookupKey(rgb(0, 0, 128)), 4u << 21);
  EXPECT_EQ(lookupKey(rgb(1, 1, 1)), 7u);
  EXPECT_EQ(lookupKey(0xFFFFFF), 0xFFFFFFu);
  Sequence seq{1};
  for (int round = 0; round < 400; ++round) {
    const size_t size = 1 + round % 16;
    std::vector<uint32_t> palette = randomPalette(seq, size);
    if (round % 5 == 0) palette[seq.next() % size] = palette[0];  // a repeat
    if (round % 7 == 0)  // colours that differ in their lowest bits only
      for (uint32_t& c : palette) c = near(seq, palette[0], 2);
    for (int probe = 0; probe < 64; ++probe) {
      const uint32_t color = probe % 2 == 0 ? seq.next() & 0xFFFFFF : near(seq, palette[0], 3);
      ASSERT_EQ(lookupIndex(palette, color), octreeIndex(palette, color))
          << "palette of " << size << ", colour " << hexColorText(color);
    }
  }
}

TEST(ColorFit, MeasuresAsTheOctreeAndAScanDo) {
  Sequence seq{2};
  for (int round = 0; round < 40; ++round) {
    const std::vector<ColorCount> histogram =
        histogramOf(clusteredPixels(seq, 700 + 50 * round, 1 + round % 6, 30));
    const std::vector<uint32_t> palette = randomPalette(seq, 1 + round % 16);
    PaletteFit fit(histogram);
    fit.measure(palette);
    const FitErrors slow = slowErrors(histogram, palette);
    EXPECT_EQ(fit.errors().nearest, slow.nearest) << round;
    EXPECT_EQ(fit.errors().lookup, slow.lookup) << round;
    EXPECT_EQ(fitErrors(histogram, palette).lookup, slow.lookup);
  }
}

TEST(ColorFit, TrialsAndSharesAgreeWithMeasuringAnew) {
  Sequence seq{3};
  for (int round = 0; round < 30; ++round) {
    const std::vector<ColorCount> histogram =
        histogramOf(clusteredPixels(seq, 2000, 1 + round % 8, 25));
    const size_t size = 2 + round % 15;
    std::vector<uint32_t> palette = randomPalette(seq, size);
    PaletteFit fit(histogram);
    fit.measure(palette);
    for (size_t index = 0; index < size; ++index) {
      const uint32_t color = near(seq, palette[index], round % 2 == 0 ? 4 : 60);
      if (std::find(palette.begin(), palette.end(), color) != palette.end()) continue;
      std::vector<uint32_t> moved = palette;
      moved[index] = color;
      const FitErrors trial = fit.trialErrors(index, color);
      const FitErrors measured = slowErrors(histogram, moved);
      EXPECT_EQ(trial.nearest, measured.nearest) << round << " " << index;
      EXPECT_EQ(trial.lookup, measured.lookup) << round << " " << index;
    }
    // A colour's removal cost is what taking it out of the palette costs.
    const std::vector<PaletteFit::Share> shares = fit.shares(2, 1);
    const FitErrors whole = fit.errors();
    for (size_t index = 0; index < size; ++index) {
      std::vector<uint32_t> fewer = palette;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(index));
      const FitErrors without = slowErrors(histogram, fewer);
      EXPECT_EQ(shares[index].removalCost,
                static_cast<int64_t>(2 * without.nearest + without.lookup) -
                    static_cast<int64_t>(2 * whole.nearest + whole.lookup))
          << round << " " << index;
    }
  }
}

TEST(Quantizer, WorkingHistogramKeepsEveryPixel) {
  Sequence seq{4};
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 30000; ++i) pixels.push_back(seq.next() & 0xFFFFFF);
  const std::vector<ColorCount> histogram = histogramOf(pixels);
  EXPECT_EQ(workingHistogram(histogram, histogram.size()).size(), histogram.size());
  for (size_t limit : {4096u, 1000u, 64u}) {
    const std::vector<ColorCount> cells = workingHistogram(histogram, limit);
    EXPECT_LE(cells.size(), limit);
    EXPECT_GT(cells.size(), limit / 8) << "as few bits dropped as will do";
    uint64_t pixelsKept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      pixelsKept += cells[i].count;
      if (i > 0) {
        EXPECT_LT(cells[i - 1].color, cells[i].color);
      }
    }
    EXPECT_EQ(pixelsKept, pixels.size());
  }
  // A cell is the rounded mean of its colours: two colours that differ in
  // their lowest bit only become one.
  const std::vector<ColorCount> pair = {{rgb(10, 20, 30), 1}, {rgb(11, 20, 30), 3}};
  const std::vector<ColorCount> merged = workingHistogram(pair, 1);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].color, rgb(11, 20, 30));
  EXPECT_EQ(merged[0].count, 4u);
}

TEST(Quantizer, NeverALargerLookupErrorThanTheMedianCut) {
  for (const Quantized& picture : quantizedPictures()) {
    const std::vector<ColorCount>& histogram = picture.histogram;
    const std::vector<ColorCount> working =
        workingHistogram(histogram, QuantizerSteps{}.workingColors);
    const FitErrors start = fitErrors(working, medianCut(working, 16));
    const FitErrors refined = fitErrors(working, picture.palette);
    EXPECT_LE(refined.lookup, start.lookup) << histogram.size() << " colours";
    // With every step left out, the median cut itself.
    QuantizerSteps none;
    none.meansRounds = none.swapRounds = none.jointRounds = none.searchSweeps =
        none.jointSwapRounds = 0;
    if (histogram.size() <= none.workingColors) {
      const std::vector<uint32_t> cut = medianCut(histogram, 16);
      if (std::set<uint32_t>(cut.begin(), cut.end()).size() == cut.size()) {
        EXPECT_EQ(quantizePalette(histogram, 16, none), cut);
      }
    }
  }
  // On the sprite both errors fall well below the median cut's.
  const std::vector<ColorCount> sprite = histogramOf(colorsOf(spriteImage()));
  const FitErrors cut = fitErrors(sprite, medianCut(sprite, 16));
  const FitErrors refined = fitErrors(sprite, quantizedPictures()[1].palette);
  EXPECT_LT(refined.nearest * 4, cut.nearest * 3);
  EXPECT_LT(refined.lookup * 2, cut.lookup);
}

TEST(Quantizer, NeverMakesAColourTwice) {
  // The median cut repeats a colour here; the quantizer does not.
  const std::vector<ColorCount> repeating = histogramOf(colorsOf(repeatingCutImage()));
  ASSERT_EQ(repeating.size(), 17u);
  const std::vector<uint32_t> cut = medianCut(repeating, 16);
  EXPECT_LT(std::set<uint32_t>(cut.begin(), cut.end()).size(), 16u);
  // Fewer colours asked for: that many, all different.
  const std::vector<ColorCount>& sprite = quantizedPictures()[1].histogram;
  for (size_t wanted : {1u, 2u, 5u, 15u}) {
    const std::vector<uint32_t> palette = quantizePalette(sprite, wanted);
    EXPECT_EQ(palette.size(), wanted);
    EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()).size(), wanted);
  }
  EXPECT_TRUE(quantizePalette(sprite, 0).empty());
  EXPECT_EQ(quantizePalette(sprite, 17).size(), 16u);
  for (const Quantized& picture : quantizedPictures()) {
    const std::vector<uint32_t>& palette = picture.palette;
    EXPECT_EQ(palette.size(), 16u);
    EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()).size(), 16u);
  }
}

TEST(Quantizer, FewColoursComeBackAsTheyAreAndOrderDoesNotMatter) {
  Sequence seq{5};
  for (size_t count = 1; count <= 16; ++count) {
    std::vector<uint32_t> colors = randomPalette(seq, count);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < colors.size(); ++i) pixels.insert(pixels.end(), 1 + i % 3, colors[i]);
    std::vector<uint32_t> palette = quantizePalette(histogramOf(pixels), 16);
    sortByBrightness(colors);
    EXPECT_EQ(palette, colors);
  }
  const Quantized& sprite = quantizedPictures()[1];
  std::vector<uint32_t> reversed(sprite.pixels.rbegin(), sprite.pixels.rend());
  EXPECT_EQ(quantizePalette(histogramOf(reversed), 16), sprite.palette);
}

// The quantizer's output on three pictures (the last of more colours than
// the working histogram holds). A change here changes every palette palgen
// makes of a picture of more than 16 colours; the Windows and arm64 test runs
// check that every system makes the same.
TEST(Quantizer, PinnedOnThreePictures) {
  EXPECT_EQ(hexTexts(quantizedPictures()[0].palette),
            (std::vector<std::string>{"#1d1d1d", "#591939", "#185939", "#9b1e5c", "#555555",
                                      "#d91a7a", "#1e9b5d", "#965b78", "#5f967a", "#d85797",
                                      "#1ad97a", "#ac9aa3", "#55d796", "#e4a2c3", "#93dab7",
                                      "#d4e1db"}));
  EXPECT_EQ(hexTexts(quantizedPictures()[1].palette),
            (std::vector<std::string>{"#191723", "#201e2a", "#27282d", "#4c2d2b", "#323a5a",
                                      "#713430", "#305936", "#404789", "#974036", "#4754b0",
                                      "#b7433b", "#5264df", "#408b47", "#db4b3f", "#44af53",
                                      "#4ccc5e"}));
  Sequence seq{11};
  std::vector<uint32_t> noise;
  for (int i = 0; i < 20000; ++i) noise.push_back(seq.next() & 0xFFFFFF);
  EXPECT_EQ(hexTexts(quantizePalette(histogramOf(noise), 16)),
            (std::vector<std::string>{"#3f3e1f", "#404069", "#3738c6", "#c03920", "#973ac6",
                                      "#c04467", "#e138c3", "#4495c7", "#33be22", "#42c26a",
                                      "#8eb129", "#c097c4", "#3bddc5", "#ddbc23", "#c4c36b",
                                      "#bfdfc6"}));
}
