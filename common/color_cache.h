// ColorCache: a small direct-mapped cache in front of ColorOctree::lookupColor.
// Pictures repeat their colours (flat areas, bands, textures), so most pixels
// find their index here without walking the tree.
//
// A colour's slot is chosen by a multiplicative hash of its 24 bits; the slot
// keeps the colour and the index the octree gave for it, and a miss replaces
// it. The octree is only read, so the cache returns exactly what the octree
// returns; only the low 24 bits of a colour take part, as in the octree.
#pragma once

#include <array>
#include <cstdint>

#include "color_octree.h"

class ColorCache {
 public:
  static constexpr int kSlotBits = 10;
  static constexpr uint32_t kSlots = uint32_t{1} << kSlotBits;

  explicit ColorCache(const ColorOctree& tree);

  // The slot of the colour's low 24 bits.
  static uint32_t slotOf(uint32_t color) {
    return ((color & 0xFFFFFF) * 0x9E3779B1u) >> (32 - kSlotBits);
  }

  uint8_t lookupColor(uint32_t color) {
    const uint32_t key = color & 0xFFFFFF;
    Slot& slot = slots_[slotOf(key)];
    if (slot.color != key) {
      slot.color = key;
      slot.index = tree_.lookupColor(key);
    }
    return slot.index;
  }

 private:
  struct Slot {
    uint32_t color;  // a value above 24 bits while empty
    uint8_t index;
  };
  const ColorOctree& tree_;
  std::array<Slot, kSlots> slots_;
};
