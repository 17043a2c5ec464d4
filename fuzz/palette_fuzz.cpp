// Fuzz target: the RIFF palette reader with its chunk walker, through a real
// file. A palette that fails to load must leave the caller's colours alone.
#include <array>

#include "fuzz_target.h"
#include "memory_file.h"
#include "palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  Palette palette;
  palette.colors.fill(0xABCDEF);
  const Palette before = palette;
  if (loadPalette(file.path(), palette)) {
    for (uint32_t color : palette.colors) fuzzExpect(color <= 0xFFFFFF, "colours have 24 bits");
  } else {
    fuzzExpect(palette.colors == before.colors, "a failed load leaves the palette unchanged");
  }
  return 0;
}
