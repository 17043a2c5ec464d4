/*
 * Turns one mask record into a one-bit bitmap file in memory and stages it through a FileReplacer.
 * buildMaskBitmap pads each bitmap row to four bytes, writes the headers and the two colour
 * entries, then copies each mask row into its bottom-up place. writeMaskBitmap builds first, so a
 * mask too large for the row limit fails before any file is opened.
 */
#include "mask_bitmap.h"

#include <algorithm>

#include "byte_buffer.h"

bool buildMaskBitmap(const MaskRecord& record, std::vector<uint8_t>& file) {
  const uint32_t width = record.width, height = record.height;
  // Bitmap rows are padded to four bytes: W = 20 gives (27 / 8 + 3) / 4 * 4 = 4 bytes.
  const uint32_t rowBytes = ((width + 7) / 8 + 3) / 4 * 4;
  const uint64_t imageBytes = uint64_t{rowBytes} * height;
  if (imageBytes >= kMaskBitmapBufferSize) return false;

  // Zero-filled, so the padding and any bytes a row cannot get stay black.
  file.assign(kMaskBitmapHeaderBytes + imageBytes, 0);
  ByteBuffer out = makeByteBuffer(file.data(), static_cast<uint32_t>(file.size()));
  out.writeByte('B');
  out.writeByte('M');
  out.writeU32(static_cast<uint32_t>(file.size()));
  out.writeU32(0);
  out.writeU32(kMaskBitmapHeaderBytes);
  out.writeU32(40);
  out.writeU32(width);
  out.writeU32(height);
  out.writeU16(1);
  out.writeU16(1);
  out.writeU32(0);
  out.writeU32(static_cast<uint32_t>(imageBytes));
  out.writeU32(0);
  out.writeU32(0);
  out.writeU32(0);
  out.writeU32(0);
  out.writeU32(0x00000000);  // colour 0: black
  out.writeU32(0x00FFFFFF);  // colour 1: white

  // Mask rows lie 2 * ((W + 15) div 16) bytes apart; for a width that is not a
  // multiple of 16 the last rows run out of bits, and the missing bytes are 0.
  const uint32_t copyBytes = width == 0 ? 0 : (width - 1) / 8 + 1;
  // For W = 20 the stride is 4 bytes, of which only 3 hold pixels.
  const uint64_t stride = 2 * uint64_t{(width + 15) / 16};
  for (uint32_t r = 0; r < height; ++r) {
    uint64_t from = r * stride;
    uint64_t available = from < record.bits.length ? record.bits.length - from : 0;
    uint64_t n = std::min<uint64_t>(copyBytes, available);
    // Mask row r lands in bitmap row H - 1 - r, because the bitmap stores its bottom row first.
    uint8_t* row = file.data() + kMaskBitmapHeaderBytes + uint64_t{height - 1 - r} * rowBytes;
    if (n > 0) std::copy_n(record.bits.data + from, n, row);
  }
  return true;
}

bool writeMaskBitmap(const std::string& fileName, const MaskRecord& record, const FileIdentity& keep,
                     OutputBatch& batch, FileError& error) {
  std::vector<uint8_t> file;
  if (!buildMaskBitmap(record, file)) return false;
  FileReplacer out(batch);
  if (out.open(fileName) && !out.isFile(keep) && out.stage(file.data(), file.size())) return true;
  error = out.error();
  return false;
}
