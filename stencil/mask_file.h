// The mask data file: a count N (0 to 255), an offset table of N absolute
// file offsets and N mask records. A record is srcX, srcY, destX, destY,
// width W and height H (16 bits each) followed by W * H / 8 bytes of bits,
// rows top first, the leftmost pixel in the most significant bit. All integers
// are little-endian; there is no magic number, version or checksum.
//
// The reader follows the offsets wherever they point. Its end of data is the
// end of the zero-filled 307200-byte file buffer, not the end of the file, so
// a short file reads as zeros where it is cut off. The writer lays the records
// out one after the other behind the offset table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "byte_block.h"
#include "byte_buffer.h"

constexpr uint32_t kMaxMasks = 255;
constexpr uint32_t kMaskFileBufferSize = 307200;
constexpr uint32_t kMaskRecordHeaderBytes = 12;

struct MaskRecord {
  uint16_t srcX = 0, srcY = 0, destX = 0, destY = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  ByteBlock bits;
};

struct MaskSet {
  std::vector<MaskRecord> records;  // in file order; at most kMaxMasks in a valid file
  uint32_t count() const { return static_cast<uint32_t>(records.size()); }
};

// `buffer` covers the whole zero-filled file buffer with position 0.
bool readMaskSet(ByteBuffer& buffer, MaskSet& set);

// Builds the whole file from position 0; on success position is its length.
bool writeMaskSet(const MaskSet& set, ByteBuffer& buffer);

enum class MaskLoad { Ok, ReadError, Invalid };

// The reason a verbose run gives for MaskLoad::Invalid.
inline constexpr const char* kNotAMaskFile =
    "not a mask data file: its count and records do not read back within the file";

// Reads `file` in one block into `buffer` (kMaskFileBufferSize bytes, cleared
// first) and the masks from it; the mask tools' counterpart of loadSkinFile.
MaskLoad loadMaskFile(std::FILE* file, uint8_t* buffer, MaskSet& set);
