// Seeds for the exposers' readers: picture files from the generators' encoder
// and monster graphics files from beastpack's own conversion and builder, at
// the smallest, odd and largest sizes, and a few files one step from valid.
#include "byte_buffer.h"
#include "index_image.h"
#include "monster_samples.h"
#include "picture_file.h"
#include "seed_corpus.h"
#include "tilegen_main.h"

namespace {

// Encodes a pattern image through the generators' encoder; a failed allocation or encoding gives
// an empty seed instead of an error.
Bytes encodedPicture(int32_t width, int32_t height, PicturePlacement placement) {
  IndexImage image;
  if (!image.allocate(width, height)) return {};
  // Pixel i gets 7i mod 16, and 7 shares no factor with 16, so any sixteen pixels in a row cover
  // all sixteen indices; pixel 3 gets 21 mod 16 = 5.
  for (uint32_t i = 0; i < image.size; ++i) image.pixels.data[i] = static_cast<uint8_t>(i * 7 % 16);
  static uint8_t buffer[kPictureFileBufferSize];
  ByteBuffer out = makeByteBuffer(buffer, kPictureFileBufferSize);
  if (!encodePicture(image, pictureColumnOffset(placement, width), out)) return {};
  return Bytes(buffer, buffer + out.position);
}

}  // namespace

SeedList tiledumpSeeds() {
  SeedList seeds;
  seeds.push_back({"one_pixel", encodedPicture(1, 1, PicturePlacement::TopLeft)});
  seeds.push_back({"width_17_middle", encodedPicture(17, 3, PicturePlacement::TopMiddle)});
  seeds.push_back({"width_320", encodedPicture(320, 2, PicturePlacement::TopLeft)});
  seeds.push_back({"width_100_tall", encodedPicture(100, 40, PicturePlacement::TopMiddle)});
  // Built by hand instead of encoded: the 32-bit value 1024, then 1024 pattern bytes of i * 13 cut
  // to a byte.
  Bytes widest;
  putU32(widest, 1024);
  for (uint32_t i = 0; i < 512 * 2; ++i) widest.push_back(static_cast<uint8_t>(i * 13));
  seeds.push_back({"width_1024", widest});
  // A valid encoded file with its last byte dropped.
  Bytes partial = encodedPicture(40, 2, PicturePlacement::TopLeft);
  partial.pop_back();
  seeds.push_back({"partial_row", partial});
  // Just the four-byte value 16 and no row bytes at all.
  seeds.push_back({"no_rows", {16, 0, 0, 0}});
  return seeds;
}

SeedList beastdumpSeeds() {
  SeedList seeds;
  // A default sample, with no fields changed.
  MonsterSample front;
  seeds.push_back({"front_only", makeMonsterFile(front)});

  MonsterSample all;
  all.present = {true, true, true, true};
  all.widths = {20, 5, 20, 40};
  all.heights = {2, 3, 2, 1};
  all.colorKey = 9;
  all.bitsPerPixel = 8;
  all.seed = 7;
  seeds.push_back({"all_four", makeMonsterFile(all)});

  MonsterSample attack;
  attack.present = {true, false, false, true};
  attack.widths = {33, 0, 0, 16};
  attack.heights = {4, 0, 0, 6};
  attack.colorKey = 15;
  attack.seed = 3;
  seeds.push_back({"front_and_attack", makeMonsterFile(attack)});

  MonsterSample back;
  back.present = {true, true, true, false};
  back.widths = {64, 1, 0, 0};
  back.heights = {3, 1, 0, 0};
  back.seed = 5;
  // The complete file is pushed before its last byte is removed, so both the full file and the
  // shortened one become seeds.
  Bytes cut = makeMonsterFile(back);
  seeds.push_back({"front_side_back", cut});
  cut.pop_back();
  seeds.push_back({"one_byte_short", cut});
  return seeds;
}
