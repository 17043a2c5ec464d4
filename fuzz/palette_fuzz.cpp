// Fuzz target: the RIFF palette reader with its chunk walker, through a real
// file. A palette that fails to load must leave the caller's colours alone;
// the same bytes through a FIFO (read once, never sought) must give the same
// result, and more than the reader's cap must fail.
#include <array>

#include "fifo_file.h"
#include "fuzz_target.h"
#include "input_file.h"
#include "memory_file.h"
#include "palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  Palette palette;
  palette.colors.fill(0xABCDEF);
  const Palette before = palette;
  const bool loaded = loadPalette(file.path(), palette);
  if (loaded) {
    fuzzExpect(size <= kMaxPaletteFileBytes, "a palette over the cap is refused");
    for (uint32_t color : palette.colors) fuzzExpect(color <= 0xFFFFFF, "colours have 24 bits");
  } else {
    fuzzExpect(palette.colors == before.colors, "a failed load leaves the palette unchanged");
  }

  static FifoFile fifo;
  Palette streamed = before;
  bool streamedLoaded = false;
  fifo.feed(data, size,
            [&](const std::string& path) { streamedLoaded = loadPalette(path, streamed); });
  fuzzExpect(streamedLoaded == loaded && streamed.colors == palette.colors,
             "a FIFO gives the same palette as the file");
  return 0;
}
