// Fuzz target: the general image loader as the mask and picture generators
// call it, through a real file: our BMP reader first, then the stb_image
// loader for every other format, then the mapping to palette indices. The
// same bytes through a FIFO (read once, never sought) must give the same
// image.
#include <cstring>

#include "decoded_image.h"
#include "fifo_file.h"
#include "fuzz_target.h"
#include "index_image.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  IndexImage image;
  for (int i = 0; i < kPaletteColors; ++i)
    image.palette.colors[i] = makeColor(i * 16, 255 - i * 16, i * 8);
  const bool loaded = loadIndexImage(file.path(), image);

  static FifoFile fifo;
  IndexImage streamed;
  streamed.palette = image.palette;
  bool streamedLoaded = false;
  fifo.feed(data, size,
            [&](const std::string& path) { streamedLoaded = loadIndexImage(path, streamed); });
  fuzzExpect(streamedLoaded == loaded, "a FIFO loads when the file does");
  if (!loaded) return 0;
  fuzzExpect(streamed.width == image.width && streamed.height == image.height &&
                 streamed.size == image.size &&
                 std::memcmp(streamed.pixels.data, image.pixels.data, image.size) == 0,
             "a FIFO gives the same image as the file");
  fuzzExpect(image.width > 0 && image.width <= kMaxImageWidth && image.height > 0 &&
                 image.height <= kMaxImageHeight,
             "a loaded image is within 320 x 1000 pixels");
  fuzzExpect(image.size == static_cast<uint32_t>(image.width * image.height),
             "one index per pixel");
  for (uint32_t i = 0; i < image.size; ++i)
    fuzzExpect(image.pixels.data[i] < kPaletteColors, "pixels map to palette indices");
  return 0;
}
