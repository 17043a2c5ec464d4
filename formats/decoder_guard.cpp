#include "decoder_guard.h"

#include <algorithm>

namespace {

// A JPEG file holds a handful of Huffman tables and, when progressive, about
// ten scans. Each FF C4 pair costs a walk of up to 64 KiB below, and each scan
// a pass of the decoder over the picture (bounded with the picture's size in
// image_loader.cpp). A file with more of either than these is refused.
constexpr size_t kMaxJpegHuffmanMarkers = 256;
constexpr size_t kMaxJpegScanMarkers = 256;

// A JPEG Huffman table (DHT segment) lists 16 code counts and then as many
// symbols as they add up to. The decoder keeps at most 256 symbols per table
// and does not test the sum, so a larger one overruns its table. It reads a
// segment's tables one after the other while the segment's length lasts,
// counting past the declared length and reading zeros past the end of the
// file. Every FF C4 pair is a place where it may start to read one; all of
// them are checked.
bool huffmanTablesFit(const uint8_t* bytes, size_t size, size_t at) {
  auto byteAt = [&](size_t i) -> uint32_t { return i < size ? bytes[i] : 0; };
  int32_t left = static_cast<int32_t>((byteAt(at) << 8) | byteAt(at + 1)) - 2;
  at += 2;
  while (left > 0) {
    uint32_t kind = byteAt(at++);
    if ((kind >> 4) > 1 || (kind & 15) > 3) return true;  // the decoder refuses this itself
    uint32_t symbols = 0;
    for (int i = 0; i < 16; ++i) symbols += byteAt(at++);
    if (symbols > 256) return false;
    at += symbols;
    left -= static_cast<int32_t>(17 + symbols);
  }
  return true;
}

// The decoder takes a file for JPEG when it starts with the start-of-image
// marker, FF D8, which may have more FF fill bytes in front of the D8.
bool looksLikeJpeg(const uint8_t* bytes, size_t size) {
  size_t at = 0;
  while (at < size && bytes[at] == 0xFF) ++at;
  return at > 0 && at < size && bytes[at] == 0xD8;
}

// Every FF xx pair counts, wherever it lies: the decoder may take any of them
// for a marker. Counting stops one past `limit`.
size_t markerPairs(const uint8_t* bytes, size_t size, uint8_t marker, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < size && count <= limit; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) ++count;
  return count;
}

bool jpegTablesFit(const uint8_t* bytes, size_t size) {
  if (!looksLikeJpeg(bytes, size)) return true;
  if (markerPairs(bytes, size, 0xC4, kMaxJpegHuffmanMarkers) > kMaxJpegHuffmanMarkers ||
      markerPairs(bytes, size, 0xDA, kMaxJpegScanMarkers) > kMaxJpegScanMarkers)
    return false;
  for (size_t i = 0; i + 1 < size; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC4 && !huffmanTablesFit(bytes, size, i + 2))
      return false;
  return true;
}

uint32_t bigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

// The decoder gathers the image data chunks (IDAT) of a PNG file in a buffer
// that it first allocates for a chunk with bytes in it; an empty IDAT chunk
// ahead of that makes it copy to a null pointer. Its walk over the chunks is
// followed up to the end chunk (IEND).
bool pngDataChunksFit(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes)) return true;
  bool haveData = false;
  for (size_t at = sizeof kSignature; size - at >= 8;) {
    const uint32_t length = bigEndian32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (std::equal(type, type + 4, "IEND")) break;
    if (std::equal(type, type + 4, "IDAT")) {
      if (length == 0 && !haveData) return false;
      haveData = haveData || length > 0;
    }
    if (length > size - at - 8) break;
    at += 12 + size_t{length};
    if (at > size) break;
  }
  return true;
}

}  // namespace

size_t jpegScanMarkers(const uint8_t* bytes, size_t size) {
  if (!looksLikeJpeg(bytes, size)) return 0;
  return markerPairs(bytes, size, 0xDA, SIZE_MAX);
}

bool decoderMaySee(const uint8_t* bytes, size_t size) {
  return jpegTablesFit(bytes, size) && pngDataChunksFit(bytes, size);
}
