// Seeds for the mask data file and skin definition file readers: files written
// by the project's own writers, and hand-made layouts that the writers never
// produce but the readers accept (shared, overlapping and zero-filled records).
#include <algorithm>

#include "mask_file.h"
#include "seed_corpus.h"
#include "skin_file.h"

namespace {

MaskRecord maskRecord(uint16_t width, uint16_t height, uint8_t fill, uint16_t position) {
  MaskRecord record;
  record.srcX = position;
  record.srcY = static_cast<uint16_t>(position + 1);
  record.destX = static_cast<uint16_t>(position * 3);
  record.destY = 65535;
  record.width = width;
  record.height = height;
  uint32_t length = uint32_t{width} * height / 8;
  if (length > 0) {
    Bytes bits(length);
    for (uint32_t i = 0; i < length; ++i) bits[i] = static_cast<uint8_t>(fill + i * 37);
    record.bits.resize(length, bits.data());
  }
  return record;
}

Bytes writtenMaskFile(MaskSet& set) {
  static uint8_t buffer[kMaskFileBufferSize];
  ByteBuffer out = makeByteBuffer(buffer, kMaskFileBufferSize);
  if (!writeMaskSet(set, out)) return {};
  return Bytes(buffer, buffer + out.position);
}

SkinDef skinDef(uint16_t base, uint16_t floorCount, uint16_t wallCount) {
  SkinDef def;
  for (int i = 0; i < kSkinIdCount; ++i) def.ids[i] = static_cast<uint16_t>(base + i);
  def.floorCount = floorCount;
  def.wallCount = wallCount;
  for (uint16_t i = 0; i < floorCount; ++i)
    def.floorOrnates[i] = static_cast<uint16_t>(base + 100 + i);
  for (uint16_t i = 0; i < wallCount; ++i)
    def.wallOrnates[i] = static_cast<uint16_t>(base + 200 + i);
  return def;
}

Bytes writtenSkinFile(const std::vector<SkinDef>& defs) {
  static SkinTable table;
  static uint8_t buffer[kSkinFileBufferSize];
  clearSkinTable(table);
  for (const SkinDef& def : defs) table.defs[table.count++] = def;
  ByteBuffer out = makeByteBuffer(buffer, kSkinFileBufferSize);
  if (!writeSkinTable(table, out)) return {};
  return Bytes(buffer, buffer + out.position);
}

}  // namespace

SeedList maskFileSeeds() {
  SeedList seeds;
  seeds.push_back({"empty_file", {}});
  MaskSet none;
  seeds.push_back({"no_masks", writtenMaskFile(none)});

  MaskSet one;
  one.records.push_back(maskRecord(16, 2, 0xAA, 0));
  seeds.push_back({"one_mask", writtenMaskFile(one)});

  MaskSet several;
  several.records.push_back(maskRecord(32, 3, 0x0F, 5));
  several.records.push_back(maskRecord(0, 0, 0, 7));
  several.records.push_back(maskRecord(12, 5, 0x81, 9));  // a width that is no multiple of 16
  several.records.push_back(maskRecord(48, 1, 0xFF, 11));
  seeds.push_back({"four_masks", writtenMaskFile(several)});

  MaskSet many;
  for (uint16_t i = 0; i < kMaxMasks; ++i)
    many.records.push_back(maskRecord(16, 1, static_cast<uint8_t>(i), i));
  seeds.push_back({"most_masks", writtenMaskFile(many)});

  // Two table entries naming one record, and one naming bytes past the end
  // of the file, which read as zeros.
  Bytes shared;
  putU32(shared, 3);
  putU32(shared, 16);
  putU32(shared, 16);
  putU32(shared, 4000);
  for (uint32_t field : {1u, 2u, 3u, 4u, 16u, 1u}) putU16(shared, field);
  shared.insert(shared.end(), {0xC3, 0x3C});
  seeds.push_back({"shared_records", shared});
  return seeds;
}

SeedList skinFileSeeds() {
  SeedList seeds;
  seeds.push_back({"empty_file", {}});
  seeds.push_back({"no_skins", writtenSkinFile({})});
  seeds.push_back({"one_skin", writtenSkinFile({skinDef(1, 2, 3)})});
  seeds.push_back(
      {"three_skins", writtenSkinFile({skinDef(10, 0, 0), skinDef(20, 5, 1), skinDef(30, 1, 0)})});
  seeds.push_back({"long_lists", writtenSkinFile({skinDef(40, 255, 255)})});

  // Longest lists a file can hold (256 IDs, which the writer refuses), and two
  // offsets naming one record.
  Bytes longest;
  putU16(longest, 2);
  putU16(longest, 6);
  putU16(longest, 6);
  for (int i = 0; i < kSkinIdCount; ++i) putU16(longest, static_cast<uint32_t>(i));
  putU16(longest, kMaxOrnateIds);
  for (uint32_t i = 0; i < kMaxOrnateIds; ++i) putU16(longest, i);
  putU16(longest, 0);
  seeds.push_back({"shared_longest_list", longest});
  return seeds;
}
