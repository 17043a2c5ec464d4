// Reading an alternate monster graphics file (layout in monster_file.h) back
// into its header and the colour indices of its pictures.
//
// The reader takes exactly the files that beastpack writes, so that every file
// it reads can be rebuilt byte for byte from what it yields:
//
//   - at least the 188-byte header, bytes 0-3, 6-29 and 37 zero;
//   - presence flags of 0x0008, 0x0010 and 0x0020 only;
//   - the front picture, and the side and attack pictures when present, with
//     bytes per row a multiple of 8 from 8 to 248 (a stored width of 16 to
//     496) and a height of 1 to 255; an absent picture's size fields 0;
//   - the colour key 0 to 15;
//   - offset 0 for the front picture, then the running data offsets of the
//     side, back and attack pictures that are present, then -1;
//   - the file ending right after the last picture's data.
//
// Every size and offset is checked against the file length before a byte of
// pixel data is read. Inputs are capped at kMaxMonsterFileSize bytes, the
// largest file beastpack writes (four pictures of 496 x 255 pixels).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "index_grid.h"
#include "input_file.h"
#include "monster_file.h"
#include "monster_picture.h"

constexpr int kMonsterViews = 4;
constexpr size_t kMaxMonsterFileSize =
    kMonsterHeaderSize + kMonsterViews * size_t{kMaxPictureHeight} * (kMaxPictureWidth / 2);

enum MonsterView { kFrontView = 0, kSideView = 1, kBackView = 2, kAttackView = 3 };

struct MonsterContents {
  MonsterHeader header;
  // The pictures at their stored widths, in the order front, side, back,
  // attack; the front picture is always there.
  std::array<std::optional<IndexGrid>, kMonsterViews> pictures;
};

// Decodes the bytes of a whole file. False, with `contents` unchanged, when
// they are not a file that beastpack writes.
bool decodeMonsterFile(const uint8_t* bytes, size_t size, MonsterContents& contents);

// Reads and decodes the file `path`; false when it cannot be read, is longer
// than the cap or is not valid. On true `identity` (when given) names it.
bool loadMonsterFile(const std::string& path, MonsterContents& contents,
                     FileIdentity* identity = nullptr);
