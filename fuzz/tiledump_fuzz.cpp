// Fuzz target: tiledump's reader of picture files through a real file (the
// bounded read, the stored width and row checks, the group decoding), then
// both of its writers. Whatever the reader accepts must encode back to the
// very bytes it read, and the bitmap must read back as the same indices.
#include <vector>

#include "bitmap4.h"
#include "bmp_reader.h"
#include "fuzz_target.h"
#include "group_encoding.h"
#include "memory_file.h"
#include "palette_png.h"
#include "picture_file.h"
#include "picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  IndexGrid picture;
  if (!loadPictureFile(file.path(), picture)) return 0;
  fuzzExpect(size <= kPictureFileBufferSize, "a picture file within the cap");
  fuzzExpect(picture.width >= 16 && picture.width <= 1024 && picture.width % 16 == 0,
             "a stored width of whole groups from 16 to 1024");
  fuzzExpect(picture.height >= 1 && 4 + size_t{picture.height} * picture.width / 2 == size,
             "whole rows, at least one, up to the end of the file");
  fuzzExpect(picture.indices.size() == size_t{picture.width} * picture.height,
             "one index per pixel");

  for (size_t g = 0; g * kGroupPixels < picture.indices.size(); ++g) {
    uint8_t group[kGroupBytes];
    encodeGroup(&picture.indices[g * kGroupPixels], group);
    for (int i = 0; i < kGroupBytes; ++i)
      fuzzExpect(group[i] == data[4 + g * kGroupBytes + i], "the decoded group encodes back");
  }

  ColorTable colors{};
  for (uint32_t i = 0; i < colors.size(); ++i) colors[i] = i * 0x0F0F0F;
  std::vector<uint8_t> bitmap = buildBitmap4(picture, colors);
  DecodedImage image;
  fuzzExpect(decodeBmp(bitmap.data(), bitmap.size(), image), "the bitmap reads back");
  fuzzExpect(image.indices == picture.indices, "the bitmap holds the picture's indices");
  std::vector<uint8_t> png;
  fuzzExpect(buildPalettePng(picture, colors, png) && png.size() > 57, "the PNG is written");
  return 0;
}
