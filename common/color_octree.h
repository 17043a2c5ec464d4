// ColorOctree: maps a colour to a palette index by walking eight levels of a
// tree keyed by the colour's bits, most significant first.
//
// The slot a colour takes on level d is 4 * blue bit (7 - d) + 2 * green bit
// (7 - d) + red bit (7 - d). Inserting creates the path of a colour and puts a
// leaf with its index on level 7, replacing any leaf there (so among equal
// palette colours the last inserted wins). Looking up probes the slots
// c ^ 0, c ^ 1, ... c ^ 7 of each node and takes the first that is not empty;
// the choice on a level is final, so the most significant differing bits
// decide. This replaces a nearest-colour search with a fixed-depth walk.
//
// Two answers are kept ready in every node, so that a lookup does no probing
// and usually stops after two or three levels: for each slot c the first
// non-empty slot c ^ j (what the probe would find), and the palette index of
// the node's subtree when all its leaves hold the same index (any walk into
// that subtree ends there). Inserting refreshes both on the path it touches;
// the results are exactly those of the probing walk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class ColorOctree {
 public:
  static constexpr int kLevels = 8;
  static constexpr int kMaxColors = 16;
  static constexpr size_t kMaxNodes = 1 + kMaxColors * (kLevels - 1);

  ColorOctree();

  void insertColor(uint32_t color, uint8_t index);
  uint8_t lookupColor(uint32_t color) const;

 private:
  // A slot is empty (-1), a node index on levels 0 to 6, or a leaf's palette
  // index on level 7.
  struct Node {
    std::array<int16_t, 8> slots;
    std::array<int16_t, 8> nearest;  // slots[c ^ j] for the first j that is not empty
    int16_t settled;                 // the index of every leaf below, or -1
  };
  static int childOf(uint32_t color, int level);
  int16_t newNode();
  void refresh(int16_t node, bool leaves);

  std::vector<Node> nodes_;
};
