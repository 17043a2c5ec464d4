// Integers in memory, put together byte by byte, so results do not depend on
// the host's byte order or on alignment. Little-endian is the byte order of
// every file this suite reads or writes (BMP, RIFF palette, mask, picture,
// skin and monster files); big-endian appears only where test and seed inputs
// in PNG are made. The caller checks that the bytes are there;
// common/byte_buffer.h is the bounded cursor for parsing a whole file.
//
//   0x12345678 as 32 bits:  little-endian 78 56 34 12, big-endian 12 34 56 78
//   0x1234 as 16 bits:      little-endian 34 12,       big-endian 12 34
#pragma once

#include <cstdint>
#include <vector>

inline uint32_t readLe16(const uint8_t* at) { return at[0] | uint32_t{at[1]} << 8; }

inline uint32_t readLe32(const uint8_t* at) { return readLe16(at) | readLe16(at + 2) << 16; }

inline void writeLe16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeLe32(uint8_t* at, uint32_t value) {
  writeLe16(at, value);
  writeLe16(at + 2, value >> 16);
}

inline void appendLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void appendLe32(std::vector<uint8_t>& out, uint32_t value) {
  appendLe16(out, value);
  appendLe16(out, value >> 16);
}

inline void appendBe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

inline void appendBe32(std::vector<uint8_t>& out, uint32_t value) {
  appendBe16(out, value >> 16);
  appendBe16(out, value);
}
