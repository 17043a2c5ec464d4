/*
 * Reads and writes integers one byte at a time through a bounds-checked cursor, in either byte
 * order. Wider reads are built from narrower ones, so a missing byte anywhere makes the whole read
 * -1, though the bytes already read stay consumed.
 */
#include "byte_buffer.h"

int ByteBuffer::readByte() {
  if (position >= size) return -1;
  return data[position++];
}

int ByteBuffer::readU16() {
  int first = readByte();
  if (first < 0) return -1;
  int second = readByte();
  if (second < 0) return -1;
  // Example: bytes 0x34, 0x12 give 0x1234 little-endian and 0x3412 big-endian.
  return littleEndian ? first + 256 * second : 256 * first + second;
}

int32_t ByteBuffer::readU32() {
  int first = readU16();
  if (first < 0) return -1;
  int second = readU16();
  if (second < 0) return -1;
  // The halves arrive in stream order, and the flag picks which of them is low.
  uint32_t lo = static_cast<uint32_t>(littleEndian ? first : second);
  uint32_t hi = static_cast<uint32_t>(littleEndian ? second : first);
  return static_cast<int32_t>(lo | (hi << 16));
}

bool ByteBuffer::writeByte(uint32_t b) {
  if (position >= size) return false;
  data[position++] = static_cast<uint8_t>(b);
  return true;
}

bool ByteBuffer::writeU16(uint32_t v) {
  // Compared as a difference so that a position near the 32-bit limit cannot wrap.
  if (position >= size || size - position < 2) return false;
  uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
  data[position++] = littleEndian ? lo : hi;
  data[position++] = littleEndian ? hi : lo;
  return true;
}

bool ByteBuffer::writeU32(uint32_t v) {
  // Unlike the reads, writes check room for every byte first, so a failed write moves nothing.
  if (position >= size || size - position < 4) return false;
  for (int i = 0; i < 4; ++i) {
    int shift = littleEndian ? 8 * i : 8 * (3 - i);
    data[position++] = static_cast<uint8_t>(v >> shift);
  }
  return true;
}
