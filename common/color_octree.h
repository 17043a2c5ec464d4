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
  };
  static int childOf(uint32_t color, int level);
  int16_t newNode();

  std::vector<Node> nodes_;
};
