// The colour lookup against a plain probing walk written here from the rules
// (probe c ^ 0 ... c ^ 7 on every level, the choice final, the last of equal
// colours winning), and the cache in front of it against the octree, over
// many palettes and many colours.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "color_cache.h"
#include "color_octree.h"
#include "fixtures.h"

namespace {

// The walk as the rules state it, one node object per tree node.
class ProbingTree {
 public:
  void insert(uint32_t color, uint8_t index) {
    Node* node = &root_;
    for (int level = 0; level < 7; ++level) {
      auto& child = node->children[childOf(color, level)];
      if (!child) child = std::make_unique<Node>();
      node = child.get();
    }
    node->leaves[childOf(color, 7)] = index;
  }

  uint8_t lookup(uint32_t color) const {
    const Node* node = &root_;
    for (int level = 0; level < 7; ++level) {
      const int c = childOf(color, level);
      const Node* next = nullptr;
      for (int j = 0; j < 8 && next == nullptr; ++j) next = node->children[c ^ j].get();
      if (next == nullptr) return 0;
      node = next;
    }
    const int c = childOf(color, 7);
    for (int j = 0; j < 8; ++j) {
      if (node->leaves[c ^ j] >= 0) return static_cast<uint8_t>(node->leaves[c ^ j]);
    }
    return 0;
  }

 private:
  struct Node {
    std::array<std::unique_ptr<Node>, 8> children;
    std::array<int, 8> leaves{-1, -1, -1, -1, -1, -1, -1, -1};
  };
  static int childOf(uint32_t color, int level) {
    const int bit = 7 - level;
    return 4 * ((color >> (16 + bit)) & 1) + 2 * ((color >> (8 + bit)) & 1) + ((color >> bit) & 1);
  }
  Node root_;
};

// Palettes that stress the tree: random ones, ones with many equal colours,
// colours one bit apart, all in one corner, and the paint program's own.
std::vector<std::vector<Rgb>> testPalettes() {
  std::mt19937 random(7);
  std::vector<std::vector<Rgb>> palettes;
  palettes.push_back(testPaletteColors());
  palettes.push_back({rgb(0, 0, 0), rgb(128, 0, 0), rgb(0, 128, 0), rgb(128, 128, 0),
                      rgb(0, 0, 128), rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
                      rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 0),
                      rgb(0, 0, 255), rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)});
  palettes.push_back(std::vector<Rgb>(16, rgb(9, 9, 9)));
  std::vector<Rgb> blackWhite(16, rgb(0, 0, 0));
  blackWhite[1] = rgb(255, 255, 255);
  palettes.push_back(blackWhite);
  for (int p = 0; p < 40; ++p) {
    std::vector<Rgb> colors(16);
    for (Rgb& c : colors) c = random() & 0xFFFFFF;
    if (p % 4 == 1) {
      for (int i = 8; i < 16; ++i) colors[i] = colors[i - 8];  // duplicates, later ones win
    } else if (p % 4 == 2) {
      for (int i = 1; i < 16; ++i)
        colors[i] = colors[0] ^ (1u << (random() % 24));  // one bit apart
    } else if (p % 4 == 3) {
      for (Rgb& c : colors) c &= 0x0F0F0F;  // all in the dark corner
    }
    palettes.push_back(colors);
  }
  return palettes;
}

// Every palette colour and its one-bit neighbours, the corners, and random
// colours, some of them repeated.
std::vector<uint32_t> testColors(const std::vector<Rgb>& palette, std::mt19937& random) {
  std::vector<uint32_t> colors = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                  0x0000FF, 0x808080, 0x7F7F7F};
  for (Rgb c : palette) {
    colors.push_back(c);
    for (int bit = 0; bit < 24; ++bit) colors.push_back(c ^ (1u << bit));
  }
  for (int i = 0; i < 20000; ++i) colors.push_back(random() & 0xFFFFFF);
  for (int i = 0; i < 5000; ++i) colors.push_back(colors[random() % colors.size()]);
  return colors;
}

TEST(ColorLookup, OctreeGivesWhatTheProbingWalkGives) {
  std::mt19937 random(11);
  for (const std::vector<Rgb>& palette : testPalettes()) {
    ColorOctree tree;
    ProbingTree reference;
    for (size_t i = 0; i < palette.size(); ++i) {
      tree.insertColor(palette[i], static_cast<uint8_t>(i));
      reference.insert(palette[i], static_cast<uint8_t>(i));
    }
    for (uint32_t color : testColors(palette, random))
      ASSERT_EQ(tree.lookupColor(color), reference.lookup(color)) << std::hex << "colour " << color;
  }
}

TEST(ColorLookup, OctreeBuiltHalfWayGivesWhatTheProbingWalkGives) {
  // The ready answers are refreshed on every insertion, not only at the end.
  std::mt19937 random(13);
  const std::vector<Rgb> palette = testPalettes()[5];
  ColorOctree tree;
  ProbingTree reference;
  for (size_t i = 0; i < palette.size(); ++i) {
    tree.insertColor(palette[i], static_cast<uint8_t>(i));
    reference.insert(palette[i], static_cast<uint8_t>(i));
    for (int k = 0; k < 2000; ++k) {
      const uint32_t color = random() & 0xFFFFFF;
      ASSERT_EQ(tree.lookupColor(color), reference.lookup(color))
          << i << " colours, colour " << color;
    }
  }
}

TEST(ColorLookup, CacheGivesWhatTheOctreeGives) {
  std::mt19937 random(17);
  for (const std::vector<Rgb>& palette : testPalettes()) {
    ColorOctree tree;
    for (size_t i = 0; i < palette.size(); ++i)
      tree.insertColor(palette[i], static_cast<uint8_t>(i));
    ColorCache cache(tree);
    std::vector<uint32_t> colors = testColors(palette, random);
    // Colours that share a slot evict each other: ask for them in turns.
    std::vector<uint32_t> rivals;
    const uint32_t first = random() & 0xFFFFFF;
    for (uint32_t c = first; rivals.size() < 64; c = (c + 1) & 0xFFFFFF) {
      if (ColorCache::slotOf(c) == ColorCache::slotOf(first)) rivals.push_back(c);
    }
    for (int round = 0; round < 3; ++round)
      colors.insert(colors.end(), rivals.begin(), rivals.end());
    for (uint32_t color : colors)
      ASSERT_EQ(cache.lookupColor(color), tree.lookupColor(color))
          << std::hex << "colour " << color;
    // Bits above the 24 colour bits take no part, in the cache as in the tree.
    for (int k = 0; k < 1000; ++k) {
      const uint32_t color = random();
      ASSERT_EQ(cache.lookupColor(color), tree.lookupColor(color & 0xFFFFFF))
          << std::hex << "colour " << color;
    }
    EXPECT_EQ(cache.lookupColor(0xFFFFFFFF), tree.lookupColor(0xFFFFFF));
  }
}

TEST(ColorLookup, CacheOfAnEmptyTreeGivesZero) {
  ColorOctree tree;
  ColorCache cache(tree);
  EXPECT_EQ(cache.lookupColor(0), 0);
  EXPECT_EQ(cache.lookupColor(0xFFFFFFFF), 0);
}

}  // namespace
