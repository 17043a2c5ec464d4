// Fuzz target: the skin definition file reader, as schemegen (add mode) and
// schemedump use it. A table that reads is written again; when that succeeds,
// reading the new file must give the same skin definitions.
#include <algorithm>
#include <cstring>

#include "fuzz_target.h"
#include "skin_file.h"

namespace {

// These buffers live at file scope and are reused for every input, so each use below clears them
// first.
uint8_t gFile[kSkinFileBufferSize];
uint8_t gRewritten[kSkinFileBufferSize];
SkinTable gTable;
SkinTable gReread;

// Compares only the first floorCount and wallCount ornate IDs, so entries left past a count cannot
// make two equal definitions differ.
bool sameDef(const SkinDef& a, const SkinDef& b) {
  if (a.ids != b.ids || a.floorCount != b.floorCount || a.wallCount != b.wallCount) return false;
  return std::equal(a.floorOrnates.begin(), a.floorOrnates.begin() + a.floorCount,
                    b.floorOrnates.begin()) &&
         std::equal(a.wallOrnates.begin(), a.wallOrnates.begin() + a.wallCount,
                    b.wallOrnates.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Zero-filling and then copying at most one buffer's worth means longer inputs are cut short,
  // and the reader always sees a full buffer with a zero tail.
  std::memset(gFile, 0, sizeof gFile);
  if (size > 0) std::memcpy(gFile, data, size < sizeof gFile ? size : sizeof gFile);
  // Clearing the table before each read keeps definitions from an earlier input out of this one.
  clearSkinTable(gTable);
  ByteBuffer in = makeByteBuffer(gFile, kSkinFileBufferSize);
  // Input that does not read is not a failure; only accepted tables must round-trip.
  if (!readSkinTable(in, gTable)) return 0;
  fuzzExpect(gTable.count >= 0 && gTable.count <= kMaxSkinDefs, "at most 255 skin definitions");
  for (int32_t i = 0; i < gTable.count; ++i)
    fuzzExpect(
        gTable.defs[i].floorCount <= kMaxOrnateIds && gTable.defs[i].wallCount <= kMaxOrnateIds,
        "ornate lists of at most 256 IDs");

  // Zeroing the rewrite buffer means the read-back sees only what writeSkinTable wrote this time.
  std::memset(gRewritten, 0, sizeof gRewritten);
  ByteBuffer out = makeByteBuffer(gRewritten, kSkinFileBufferSize);
  // A write that fails, for example because it does not fit, is allowed; only a successful write
  // must read back the same.
  if (!writeSkinTable(gTable, out)) return 0;
  clearSkinTable(gReread);
  // A new buffer over the same bytes starts the read-back at offset zero, independent of where
  // `out` stopped.
  ByteBuffer again = makeByteBuffer(gRewritten, kSkinFileBufferSize);
  fuzzExpect(readSkinTable(again, gReread), "a written skin definition file reads back");
  fuzzExpect(gReread.count == gTable.count, "the same number of skin definitions reads back");
  for (int32_t i = 0; i < gTable.count; ++i)
    fuzzExpect(sameDef(gTable.defs[i], gReread.defs[i]), "the same skin definitions read back");
  return 0;
}
