// ByteBuffer: a bounded cursor over a byte area that the caller owns.
//
// Every data file of the mask, picture and skin definition tools is parsed and
// built through this cursor. Reads past the end give -1 and never touch memory
// outside the area; writes that would pass the end write nothing and give
// false. Integers are assembled byte by byte, so results do not depend on the
// host's byte order or on alignment.
#pragma once

#include <cstdint>

struct ByteBuffer {
  uint8_t* data = nullptr;
  uint32_t position = 0;
  uint32_t size = 0;
  bool littleEndian = true;

  int readByte();
  int readU16();
  // The raw 32-bit pattern, or -1 at the end of the area. A value with all bits
  // set cannot be told from failure; readers treat it as failure.
  int32_t readU32();

  bool writeByte(uint32_t b);
  bool writeU16(uint32_t v);
  bool writeU32(uint32_t v);
};

inline ByteBuffer makeByteBuffer(uint8_t* data, uint32_t size) {
  return ByteBuffer{data, 0, size, true};
}
