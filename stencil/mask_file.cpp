/*
 * Reads and writes the mask data file through a ByteBuffer. readMaskSet reads the count and the
 * whole offset table before it visits any record, then seeks to each offset and copies the
 * record's bits straight out of the buffer memory. writeMaskSet derives every offset from the
 * running record sizes and then writes the records in the same order, so the table and the records
 * agree. loadMaskFile reads a file into the buffer and hands it to readMaskSet.
 */
#include "mask_file.h"

#include <cstring>

#include "file_block.h"

bool readMaskSet(ByteBuffer& buffer, MaskSet& set) {
  int32_t n = buffer.readU32();
  // A read of -1 fails the load, and any other count must be at most kMaxMasks once taken as
  // unsigned, so 0x80000000 and above are refused.
  if (n == -1 || static_cast<uint32_t>(n) > kMaxMasks) return false;
  uint32_t count = static_cast<uint32_t>(n);

  // All offsets are read before the first seek, because following one moves position away from the
  // table.
  std::vector<uint32_t> offsets(count);
  for (uint32_t& offset : offsets) {
    int32_t value = buffer.readU32();
    if (value == -1) return false;
    offset = static_cast<uint32_t>(value);
  }

  set.records.clear();
  set.records.reserve(count);
  for (uint32_t offset : offsets) {
    buffer.position = offset;
    int fields[6];
    for (int& field : fields) {
      field = buffer.readU16();
      if (field < 0) return false;
    }
    MaskRecord& record = set.records.emplace_back();
    record.srcX = static_cast<uint16_t>(fields[0]);
    record.srcY = static_cast<uint16_t>(fields[1]);
    record.destX = static_cast<uint16_t>(fields[2]);
    record.destY = static_cast<uint16_t>(fields[3]);
    record.width = static_cast<uint16_t>(fields[4]);
    record.height = static_cast<uint16_t>(fields[5]);

    // The byte count rounds down: a 20 x 3 mask has 60 bits and keeps 7 bytes.
    uint64_t length = static_cast<uint64_t>(record.width) * record.height / 8;
    // The bits must lie wholly inside the buffer; reading them one by one would
    // hit its end otherwise.
    if (buffer.position > buffer.size || length > buffer.size - buffer.position) return false;
    if (!record.bits.resize(static_cast<uint32_t>(length))) return false;
    if (length > 0) std::memcpy(record.bits.data, buffer.data + buffer.position, length);
    // Position is advanced by hand because memcpy does not go through the buffer's readers.
    buffer.position += static_cast<uint32_t>(length);
  }
  return true;
}

bool writeMaskSet(const MaskSet& set, ByteBuffer& buffer) {
  uint32_t count = set.count();
  if (count > kMaxMasks) return false;
  if (!buffer.writeU32(count)) return false;

  uint64_t total = 0;
  for (const MaskRecord& record : set.records) {
    // Offsets count from the file start: for two records with 8 and 4 bytes of bits, they are 4 +
    // 8 = 12 and 12 + (12 + 8) = 32.
    uint64_t offset = 4 + 4 * uint64_t{count} + total;
    if (offset > UINT32_MAX || !buffer.writeU32(static_cast<uint32_t>(offset))) return false;
    total += kMaskRecordHeaderBytes + record.bits.length;
  }
  for (const MaskRecord& record : set.records) {
    for (uint16_t field :
         {record.srcX, record.srcY, record.destX, record.destY, record.width, record.height}) {
      if (!buffer.writeU16(field)) return false;
    }
    // Checked here because the memcpy below does not go through the buffer's bounded writers.
    if (record.bits.length > buffer.size - buffer.position) return false;
    if (record.bits.length > 0)
      std::memcpy(buffer.data + buffer.position, record.bits.data, record.bits.length);
    buffer.position += record.bits.length;
  }
  return true;
}

MaskLoad loadMaskFile(std::FILE* file, uint8_t* buffer, MaskSet& set) {
  // A failed read is kept apart from bad content, so the caller can report errno or the format
  // message.
  if (!readFileBlock(file, buffer, kMaskFileBufferSize)) return MaskLoad::ReadError;
  ByteBuffer reader = makeByteBuffer(buffer, kMaskFileBufferSize);
  return readMaskSet(reader, set) ? MaskLoad::Ok : MaskLoad::Invalid;
}
