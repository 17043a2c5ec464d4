// The skin definition file (skindef.bin) and the table that schemegen and
// schemedump hold it in.
//
// All integers are 16-bit little-endian: the number of skin definitions N,
// then N offsets from the start of the file, then the skin definitions at
// those offsets. One skin definition is the nine IDs in record order (four
// graf IDs, four mask IDs, the code ID), the count and list of floor ornate
// IDs, then the count and list of wall ornate IDs: 22 bytes plus two per
// ornate ID.
//
// The command lines name the IDs in another order (each graf ID followed by
// its mask ID); kCommandLineToRecord converts.
//
// The reader accepts up to 255 skin definitions and ornate lists of up to 256
// IDs; the writer refuses lists of 256, so such a file can be listed but not
// extended. Offsets are 16-bit, which bounds a file far below the buffer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "byte_buffer.h"

// The buffer a skin definition file is read into and built in; bytes past the
// end of a shorter file read as 0.
constexpr uint32_t kSkinFileBufferSize = 102400;
constexpr int32_t kSkinTableSlots = 256;
constexpr int32_t kMaxSkinDefs = 255;    // the most a file holds
constexpr uint32_t kMaxOrnateIds = 256;  // the longest list that is read
constexpr uint32_t kMaxWrittenOrnateIds = 255;
constexpr uint32_t kMaxSkinOffset = 65535;  // for offsets and the records' total size
constexpr int kSkinIdCount = 9;
constexpr uint32_t kSkinDefFixedBytes = 22;  // nine IDs and two counts

// Record positions of the IDs.
enum SkinId {
  kFloorGraf,
  kMiddleGraf,
  kCeilingGraf,
  kWallGraf,
  kFloorMask,
  kMiddleMask,
  kCeilingMask,
  kWallMask,
  kCode,
};

// Command-line order: floor graf, floor mask, middle graf, middle mask,
// ceiling graf, ceiling mask, wall graf, wall mask, code.
inline constexpr std::array<int, kSkinIdCount> kCommandLineToRecord = {
    kFloorGraf,   kFloorMask, kMiddleGraf, kMiddleMask, kCeilingGraf,
    kCeilingMask, kWallGraf,  kWallMask,   kCode,
};

struct SkinDef {
  std::array<uint16_t, kSkinIdCount> ids{};  // record order
  uint16_t floorCount = 0;
  uint16_t wallCount = 0;
  std::array<uint16_t, kMaxOrnateIds> floorOrnates{};
  std::array<uint16_t, kMaxOrnateIds> wallOrnates{};
};

struct SkinTable {
  std::array<SkinDef, kSkinTableSlots> defs;
  int32_t count = 0;
};

// The starting point of every run, and of "new" mode as it stands: a table
// with no skin definitions and every list count 0.
void clearSkinTable(SkinTable& table);

// Fills `table` from `buffer` at position 0. False for a count of 256 or more
// skin definitions or a list count above 256; the table is then unspecified.
bool readSkinTable(ByteBuffer& buffer, SkinTable& table);

// Builds the file of `table` into `buffer` from position 0; afterwards
// `position` is the file length. False for 256 or more skin definitions, a
// list of 256 or more IDs, or offsets and sizes beyond 16 bits.
bool writeSkinTable(const SkinTable& table, ByteBuffer& buffer);

enum class SkinLoad { Ok, ReadError, Invalid };

// The reason a verbose run gives for SkinLoad::Invalid.
inline constexpr const char* kNotASkinFile =
    "not a skin definition file: its definitions do not read back within the file";

// Reads `file` in one block into `buffer` (kSkinFileBufferSize bytes, cleared
// first) and the table from it.
SkinLoad loadSkinFile(std::FILE* file, uint8_t* buffer, SkinTable& table);
