// The colour lookup over the 64000 pixels of a 320 x 200 picture: the plain
// probing walk (eight probes on each of eight levels, as the octree was first
// written), the octree with its ready answers, and the cache in front of it;
// and the same for random colours, where the cache cannot help.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>

#include "color_cache.h"
#include "color_octree.h"
#include "scene.h"

namespace {

// The walk that probes slot c ^ j of every node in turn.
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
    for (int j = 0; j < 8; ++j)
      if (node->leaves[c ^ j] >= 0) return static_cast<uint8_t>(node->leaves[c ^ j]);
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

const std::vector<uint32_t>& colorsOf(int which) {
  static const std::vector<uint32_t> scene = sceneColors(320, 200);
  static const std::vector<uint32_t> random = [] {
    std::mt19937 generator(3);
    std::vector<uint32_t> colors(64000);
    for (uint32_t& c : colors) c = generator() & 0xFFFFFF;
    return colors;
  }();
  return which == 0 ? scene : random;
}

ColorOctree paletteTree() {
  ColorOctree tree;
  const Palette palette = paintPalette();
  for (int i = 0; i < 16; ++i) tree.insertColor(palette.colors[i], static_cast<uint8_t>(i));
  return tree;
}

void BM_ProbingWalk(benchmark::State& state) {
  ProbingTree tree;
  const Palette palette = paintPalette();
  for (int i = 0; i < 16; ++i) tree.insert(palette.colors[i], static_cast<uint8_t>(i));
  const auto& colors = colorsOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (uint32_t c : colors) benchmark::DoNotOptimize(tree.lookup(c));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}

void BM_Octree(benchmark::State& state) {
  const ColorOctree tree = paletteTree();
  const auto& colors = colorsOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (uint32_t c : colors) benchmark::DoNotOptimize(tree.lookupColor(c));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}

// A fresh cache per picture, as in a tool run.
void BM_OctreeWithCache(benchmark::State& state) {
  const ColorOctree tree = paletteTree();
  const auto& colors = colorsOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ColorCache cache(tree);
    for (uint32_t c : colors) benchmark::DoNotOptimize(cache.lookupColor(c));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}

}  // namespace

// Argument 0: the typical picture; 1: random colours.
BENCHMARK(BM_ProbingWalk)->Arg(0)->Arg(1);
BENCHMARK(BM_Octree)->Arg(0)->Arg(1);
BENCHMARK(BM_OctreeWithCache)->Arg(0)->Arg(1);
