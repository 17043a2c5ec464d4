// The alternate monster graphics file (amg.bin): a 188-byte header followed by
// the encoded rows of the front picture and of the side, back and attack
// pictures that are present, in that order, with nothing between them.
//
// Header, little-endian:
//   0   4  zero
//   4   2  presence flags: 0x0008 side, 0x0010 back, 0x0020 attack
//   6  24  zero
//  30   6  bytes per row and height of the front, side and attack pictures
//          (the back picture always has the front picture's size)
//  36   1  colour key, 37 zero
//  38 110  number table, row i at 38 + 10 * i
// 148  40  ten signed 32-bit offsets of the pictures' data counted from byte
//          188: the front picture (0), then each present picture of side, back
//          and attack; the entries after the last one are -1
#pragma once

#include <cstdint>
#include <vector>

#include "definition.h"
#include "monster_picture.h"

constexpr size_t kMonsterHeaderSize = 188;
constexpr int kMonsterOffsetCount = 10;

constexpr uint16_t kSidePresent = 0x0008;
constexpr uint16_t kBackPresent = 0x0010;
constexpr uint16_t kAttackPresent = 0x0020;

struct PictureSize {
  uint8_t rowBytes = 0;
  uint8_t height = 0;
};

struct MonsterHeader {
  uint16_t presenceFlags = 0;
  PictureSize front;
  PictureSize side;
  PictureSize attack;
  uint8_t colorKey = 0;
  NumberTable numbers{};
};

PictureSize pictureSize(const MonsterPicture& picture);

// The whole file: the header with the offset table of `pictures` (front first,
// then the present ones of side, back and attack), then their data one after
// the other.
BulkBytes buildMonsterFile(const MonsterHeader& header,
                           const std::vector<const MonsterPicture*>& pictures);
