/*
 * Builds a fixed eight-level colour tree in one vector of nodes addressed by 16-bit indices, with
 * node 0 as the root. Inserting walks and extends a colour's path, stores the leaf index, then
 * refreshes each node on that path from the leaf level upward. This keeps a child's settled value
 * current before its parent reads it. Lookups only read the precomputed fields.
 */
#include "color_octree.h"

namespace {
constexpr int16_t kEmpty = -1;
}

ColorOctree::ColorOctree() {
  // At most seven new nodes per colour, so kMaxNodes covers kMaxColors inserts without
  // reallocating.
  nodes_.reserve(kMaxNodes);
  newNode();
}

int ColorOctree::childOf(uint32_t color, int level) {
  int bit = 7 - level;
  int red = (color >> bit) & 1;
  int green = (color >> (8 + bit)) & 1;
  int blue = (color >> (16 + bit)) & 1;
  // Example: colour 0x800000 on level 0 has only blue bit 7 set, giving slot 4.
  return 4 * blue + 2 * green + red;
}

int16_t ColorOctree::newNode() {
  Node node;
  node.slots.fill(kEmpty);
  node.nearest.fill(kEmpty);
  node.settled = kEmpty;
  nodes_.push_back(node);
  return static_cast<int16_t>(nodes_.size() - 1);
}

// Recomputes the probe results and the settled index of `node` from its
// slots; `leaves` is true on level 7, whose slots are palette indices.
void ColorOctree::refresh(int16_t node, bool leaves) {
  Node& n = nodes_[node];
  for (int c = 0; c < 8; ++c) {
    int16_t found = kEmpty;
    // j = 0 is slot c itself; after that, flipping red is tried before green, then blue.
    for (int j = 0; j < 8 && found == kEmpty; ++j) found = n.slots[c ^ j];
    n.nearest[c] = found;
  }
  int16_t settled = kEmpty;
  for (int16_t slot : n.slots) {
    if (slot == kEmpty) continue;
    int16_t below = leaves ? slot : nodes_[slot].settled;
    // A child with mixed leaves, or two children with different indices, leaves this node
    // unsettled.
    if (below == kEmpty || (settled != kEmpty && below != settled)) {
      settled = kEmpty;
      break;
    }
    settled = below;
  }
  n.settled = settled;
}

void ColorOctree::insertColor(uint32_t color, uint8_t index) {
  std::array<int16_t, kLevels> path{};
  int16_t current = 0;
  for (int level = 0; level < kLevels - 1; ++level) {
    path[level] = current;
    int slot = childOf(color, level);
    if (nodes_[current].slots[slot] == kEmpty) {
      int16_t fresh = newNode();
      nodes_[current].slots[slot] = fresh;
    }
    current = nodes_[current].slots[slot];
  }
  path[kLevels - 1] = current;
  nodes_[current].slots[childOf(color, kLevels - 1)] = index;
  for (int level = kLevels - 1; level >= 0; --level) refresh(path[level], level == kLevels - 1);
}

uint8_t ColorOctree::lookupColor(uint32_t color) const {
  int16_t current = 0;
  for (int level = 0; level < kLevels; ++level) {
    const Node& node = nodes_[current];
    if (node.settled != kEmpty) return static_cast<uint8_t>(node.settled);
    int16_t found = node.nearest[childOf(color, level)];
    // An empty root, with nothing inserted, maps every colour to 0.
    if (found == kEmpty) return 0;
    if (level == kLevels - 1) return static_cast<uint8_t>(found);
    current = found;
  }
  return 0;
}
