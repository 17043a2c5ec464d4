#include "index_image.h"

#include <vector>

#include "bmp_reader.h"
#include "color_octree.h"
#include "decoded_image.h"
#include "input_file.h"
#include "picture_loader.h"

bool IndexImage::allocate(int32_t newWidth, int32_t newHeight) {
  int64_t count = static_cast<int64_t>(newWidth) * newHeight;
  if (count <= 0 || count > UINT32_MAX) return false;
  if (!pixels.resize(static_cast<uint32_t>(count))) return false;
  size = static_cast<uint32_t>(count);
  width = newWidth;
  height = newHeight;
  return true;
}

uint8_t IndexImage::indexAt(int32_t x, int32_t y) const {
  if (pixels.data == nullptr) return 0;
  return pixels.data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

bool mapDecodedImage(const DecodedImage& decoded, IndexImage& image) {
  if (decoded.width > kMaxImageWidth || decoded.height > kMaxImageHeight) return false;
  switch (decoded.bitsPerPixel) {
    case 1: case 4: case 8: case 24: case 32: break;
    default: return false;
  }
  if (!image.allocate(decoded.width, decoded.height)) return false;
  if (decoded.colors.size() != image.size) return false;

  ColorOctree tree;
  for (int i = 0; i < kPaletteColors; ++i)
    tree.insertColor(image.palette.colors[i], static_cast<uint8_t>(i));
  for (uint32_t i = 0; i < image.size; ++i) image.pixels.data[i] = tree.lookupColor(decoded.colors[i]);
  return true;
}

bool loadIndexImage(const std::string& path, IndexImage& image) {
  // Read once: a pipe or FIFO gives its bytes only once, to both decoders.
  std::vector<uint8_t> bytes;
  if (readInputFile(path, kMaxImageFileBytes, bytes) != InputRead::Ok) return false;
  DecodedImage decoded;
  if (decodeBmp(bytes.data(), bytes.size(), decoded)) return mapDecodedImage(decoded, image);
  if (!decodePicture(bytes.data(), bytes.size(), decoded)) return false;
  return mapDecodedImage(decoded, image);
}
