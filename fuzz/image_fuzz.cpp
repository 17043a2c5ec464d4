// Fuzz target: the general image loader as the mask and picture generators
// call it, through a real file: our BMP reader first, then the stb_image
// loader for every other format, then the mapping to palette indices.
#include "decoded_image.h"
#include "fuzz_target.h"
#include "index_image.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  IndexImage image;
  for (int i = 0; i < kPaletteColors; ++i)
    image.palette.colors[i] = makeColor(i * 16, 255 - i * 16, i * 8);
  if (!loadIndexImage(file.path(), image)) return 0;
  fuzzExpect(image.width > 0 && image.width <= kMaxImageWidth && image.height > 0 &&
                 image.height <= kMaxImageHeight,
             "a loaded image is within 320 x 1000 pixels");
  fuzzExpect(image.size == static_cast<uint32_t>(image.width * image.height), "one index per pixel");
  for (uint32_t i = 0; i < image.size; ++i)
    fuzzExpect(image.pixels.data[i] < kPaletteColors, "pixels map to palette indices");
  return 0;
}
