// Reading and writing skin definition files through the bounded byte buffer.
//
// The reader follows each offset wherever it points (two may name the same
// bytes, one may point into the offset table) and reads over the whole
// buffer, so a file cut short reads zeros in place of its missing bytes. The
// writer lays the records out one after the other behind the offset table.
#include "skin_file.h"

#include "file_block.h"

namespace {

bool readList(ByteBuffer& buffer, uint16_t& count, std::array<uint16_t, kMaxOrnateIds>& list) {
  int n = buffer.readU16();
  if (n < 0 || static_cast<uint32_t>(n) > kMaxOrnateIds) return false;
  for (int i = 0; i < n; ++i) list[i] = static_cast<uint16_t>(buffer.readU16());
  count = static_cast<uint16_t>(n);
  return true;
}

bool writeList(ByteBuffer& buffer, uint16_t count,
               const std::array<uint16_t, kMaxOrnateIds>& list) {
  if (count > kMaxWrittenOrnateIds || !buffer.writeU16(count)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    if (!buffer.writeU16(list[i])) return false;
  }
  return true;
}

uint32_t recordBytes(const SkinDef& def) {
  return kSkinDefFixedBytes + 2u * def.floorCount + 2u * def.wallCount;
}

}  // namespace

void clearSkinTable(SkinTable& table) {
  table.count = 0;
  for (SkinDef& def : table.defs) {
    def.floorCount = 0;
    def.wallCount = 0;
  }
}

bool readSkinTable(ByteBuffer& buffer, SkinTable& table) {
  int count = buffer.readU16();
  if (count < 0 || count > kMaxSkinDefs) return false;
  std::array<uint16_t, kSkinTableSlots> offsets{};
  for (int i = 0; i < count; ++i) offsets[i] = static_cast<uint16_t>(buffer.readU16());

  for (int i = 0; i < count; ++i) {
    SkinDef& def = table.defs[i];
    buffer.position = offsets[i];
    for (uint16_t& id : def.ids) id = static_cast<uint16_t>(buffer.readU16());
    if (!readList(buffer, def.floorCount, def.floorOrnates)) return false;
    if (!readList(buffer, def.wallCount, def.wallOrnates)) return false;
  }
  table.count = count;
  return true;
}

bool writeSkinTable(const SkinTable& table, ByteBuffer& buffer) {
  if (table.count < 0 || table.count > kMaxSkinDefs) return false;
  uint32_t count = static_cast<uint32_t>(table.count);
  buffer.position = 0;
  if (!buffer.writeU16(count)) return false;

  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 2 + 2 * count + total;
    if (offset > kMaxSkinOffset || !buffer.writeU16(offset)) return false;
    total += recordBytes(table.defs[i]);
    if (total > kMaxSkinOffset) return false;
  }

  for (uint32_t i = 0; i < count; ++i) {
    const SkinDef& def = table.defs[i];
    for (uint16_t id : def.ids) {
      if (!buffer.writeU16(id)) return false;
    }
    if (!writeList(buffer, def.floorCount, def.floorOrnates)) return false;
    if (!writeList(buffer, def.wallCount, def.wallOrnates)) return false;
  }
  return true;
}

SkinLoad loadSkinFile(std::FILE* file, uint8_t* buffer, SkinTable& table) {
  if (!readFileBlock(file, buffer, kSkinFileBufferSize)) return SkinLoad::ReadError;
  ByteBuffer reader = makeByteBuffer(buffer, kSkinFileBufferSize);
  return readSkinTable(reader, table) ? SkinLoad::Ok : SkinLoad::Invalid;
}
