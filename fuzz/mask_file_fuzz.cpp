// Fuzz target: the mask data file reader, and what the mask tools then do with
// a set it accepts. A file that reads is written again; when the written file
// fits, reading it back must give the same masks. Every mask is also turned
// into the one-bit bitmap that stencildump writes.
#include <cstring>
#include <vector>

#include "fuzz_target.h"
#include "mask_bitmap.h"
#include "mask_file.h"

namespace {

uint8_t gFile[kMaskFileBufferSize];
uint8_t gRewritten[kMaskFileBufferSize];

bool sameRecord(const MaskRecord& a, const MaskRecord& b) {
  return a.srcX == b.srcX && a.srcY == b.srcY && a.destX == b.destX && a.destY == b.destY &&
         a.width == b.width && a.height == b.height && a.bits.length == b.bits.length &&
         (a.bits.length == 0 || std::memcmp(a.bits.data, b.bits.data, a.bits.length) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tools read at most the buffer's capacity and leave the rest zero.
  std::memset(gFile, 0, sizeof gFile);
  if (size > 0) std::memcpy(gFile, data, size < sizeof gFile ? size : sizeof gFile);
  ByteBuffer in = makeByteBuffer(gFile, kMaskFileBufferSize);
  MaskSet set;
  if (!readMaskSet(in, set)) return 0;
  fuzzExpect(set.count() <= kMaxMasks, "at most 255 masks are read");

  for (const MaskRecord& record : set.records) {
    fuzzExpect(record.bits.length == uint32_t{record.width} * record.height / 8,
               "a record holds width * height / 8 bytes of bits");
    std::vector<uint8_t> bitmap;
    if (buildMaskBitmap(record, bitmap))
      fuzzExpect(bitmap.size() >= kMaskBitmapHeaderBytes, "a bitmap has its headers");
  }

  std::memset(gRewritten, 0, sizeof gRewritten);
  ByteBuffer out = makeByteBuffer(gRewritten, kMaskFileBufferSize);
  if (!writeMaskSet(set, out)) return 0;
  ByteBuffer again = makeByteBuffer(gRewritten, kMaskFileBufferSize);
  MaskSet reread;
  fuzzExpect(readMaskSet(again, reread), "a written mask file reads back");
  fuzzExpect(reread.count() == set.count(), "the same number of masks reads back");
  for (size_t i = 0; i < set.records.size(); ++i)
    fuzzExpect(sameRecord(set.records[i], reread.records[i]), "the same masks read back");
  return 0;
}
