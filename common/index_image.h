// IndexImage: an image as one palette-index byte per pixel, rows from the
// top, and loadIndexImage, which decodes an image file and maps every pixel
// to the nearest colour of a 16-colour palette through ColorOctree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_block.h"
#include "palette.h"

constexpr int32_t kMaxImageWidth = 320;
constexpr int32_t kMaxImageHeight = 1000;

struct IndexImage {
  ByteBlock pixels;
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  Palette palette;  // set by the caller before loading

  // False for a width x height of 0 or a failed allocation (image unchanged).
  bool allocate(int32_t newWidth, int32_t newHeight);
  // pixels[y * width + x], or 0 while there are no pixels. x and y are not
  // tested. Inline: the encoders ask for every pixel.
  uint8_t indexAt(int32_t x, int32_t y) const {
    if (pixels.data == nullptr) return 0;
    return pixels
        .data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

struct DecodedImage;

// Maps a decoded bitmap into `image` with its palette: the size limits
// (320 x 1000), the accepted depths (1, 4, 8, 24, 32) and the octree lookup.
bool mapDecodedImage(const DecodedImage& decoded, IndexImage& image);

// Reads the file whole, once (a pipe, FIFO or /dev/stdin as well; at most
// kMaxImageFileBytes, 16 MiB, else refused like an unreadable file), then
// tries our BMP reader on the bytes, then the general image loader.
bool loadIndexImage(const std::string& path, IndexImage& image);
