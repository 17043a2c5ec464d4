// Monster graphics files made in process by beastpack's own conversion and
// file builder, for the exposer's tests and fuzz seeds: pictures of random
// colour indices, any combination of present pictures, any colour key and
// number table.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "monster_file.h"
#include "monster_picture.h"

struct MonsterSample {
  // front, side, back, attack; the back picture takes the front's size.
  std::array<bool, 4> present = {true, false, false, false};
  std::array<int32_t, 4> widths = {1, 1, 1, 1};
  std::array<int32_t, 4> heights = {1, 1, 1, 1};
  uint8_t colorKey = 0;
  int bitsPerPixel = 4;  // 4 or 8; 8-bit indices keep their low four bits
  uint32_t seed = 1;     // the pixels and the number table
};

inline std::vector<uint8_t> makeMonsterFile(const MonsterSample& sample) {
  std::mt19937 random(sample.seed);
  MonsterHeader header;
  header.colorKey = sample.colorKey;
  for (auto& row : header.numbers)
    for (uint8_t& number : row) number = static_cast<uint8_t>(random());
  if (sample.present[1]) header.presenceFlags |= kSidePresent;
  if (sample.present[2]) header.presenceFlags |= kBackPresent;
  if (sample.present[3]) header.presenceFlags |= kAttackPresent;

  std::array<MonsterPicture, 4> pictures;
  std::vector<const MonsterPicture*> order;
  for (int view = 0; view < 4; ++view) {
    if (!sample.present[view]) continue;
    const int source = view == 2 ? 0 : view;
    DecodedImage image;
    image.width = sample.widths[source];
    image.height = sample.heights[source];
    image.bitsPerPixel = sample.bitsPerPixel;
    image.indices.resize(size_t(image.width) * image.height);
    for (uint8_t& index : image.indices)
      index = static_cast<uint8_t>(random() % (sample.bitsPerPixel == 8 ? 256 : 16));
    pictures[view] = convertMonsterPicture(image, sample.colorKey);
    order.push_back(&pictures[view]);
  }
  header.front = pictureSize(pictures[0]);
  if (sample.present[1]) header.side = pictureSize(pictures[1]);
  if (sample.present[3]) header.attack = pictureSize(pictures[3]);
  BulkBytes file = buildMonsterFile(header, order);
  return std::vector<uint8_t>(file.begin(), file.end());
}
