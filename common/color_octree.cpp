#include "color_octree.h"

namespace {
constexpr int16_t kEmpty = -1;
}

ColorOctree::ColorOctree() {
  nodes_.reserve(kMaxNodes);
  newNode();
}

int ColorOctree::childOf(uint32_t color, int level) {
  int bit = 7 - level;
  int red = (color >> bit) & 1;
  int green = (color >> (8 + bit)) & 1;
  int blue = (color >> (16 + bit)) & 1;
  return 4 * blue + 2 * green + red;
}

int16_t ColorOctree::newNode() {
  Node node;
  node.slots.fill(kEmpty);
  nodes_.push_back(node);
  return static_cast<int16_t>(nodes_.size() - 1);
}

void ColorOctree::insertColor(uint32_t color, uint8_t index) {
  int16_t current = 0;
  for (int level = 0; level < kLevels - 1; ++level) {
    int slot = childOf(color, level);
    if (nodes_[current].slots[slot] == kEmpty) {
      int16_t fresh = newNode();
      nodes_[current].slots[slot] = fresh;
    }
    current = nodes_[current].slots[slot];
  }
  nodes_[current].slots[childOf(color, kLevels - 1)] = index;
}

uint8_t ColorOctree::lookupColor(uint32_t color) const {
  int16_t current = 0;
  for (int level = 0; level < kLevels; ++level) {
    int c = childOf(color, level);
    int16_t found = kEmpty;
    for (int j = 0; j < 8 && found == kEmpty; ++j) found = nodes_[current].slots[c ^ j];
    if (found == kEmpty) return 0;
    if (level == kLevels - 1) return static_cast<uint8_t>(found);
    current = found;
  }
  return 0;
}
