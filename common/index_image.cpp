#include "index_image.h"

#include <vector>

#include "bmp_reader.h"
#include "color_cache.h"
#include "color_octree.h"
#include "decoded_image.h"
#include "image_loader.h"
#include "input_file.h"

bool IndexImage::allocate(int32_t newWidth, int32_t newHeight) {
  int64_t count = static_cast<int64_t>(newWidth) * newHeight;
  if (count <= 0 || count > UINT32_MAX) return false;
  if (!pixels.resize(static_cast<uint32_t>(count))) return false;
  size = static_cast<uint32_t>(count);
  width = newWidth;
  height = newHeight;
  return true;
}

namespace {

// The size limits and the accepted depths of the decoded bitmap.
bool acceptedImage(int32_t width, int32_t height, int bitsPerPixel) {
  if (width > kMaxImageWidth || height > kMaxImageHeight) return false;
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32: return true;
    default: return false;
  }
}

ColorOctree paletteTree(const Palette& palette) {
  ColorOctree tree;
  for (int i = 0; i < kPaletteColors; ++i)
    tree.insertColor(palette.colors[i], static_cast<uint8_t>(i));
  return tree;
}

// Maps the rows of a BMP file into the image as they are decoded, so that no
// colour per pixel is ever held.
class IndexRows : public BmpRowSink {
 public:
  explicit IndexRows(IndexImage& image)
      : image_(image), tree_(paletteTree(image.palette)), cache_(tree_) {}

  bool begin(int32_t width, int32_t height, int bitsPerPixel) override {
    accepted_ = acceptedImage(width, height, bitsPerPixel) && image_.allocate(width, height);
    return accepted_;
  }

  void row(int32_t y, const uint32_t* colors) override {
    const size_t width = static_cast<size_t>(image_.width);
    uint8_t* pixels = image_.pixels.data + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) pixels[x] = cache_.lookupColor(colors[x]);
  }

  bool accepted() const { return accepted_; }

 private:
  IndexImage& image_;
  ColorOctree tree_;
  ColorCache cache_;
  bool accepted_ = false;
};

}  // namespace

bool mapDecodedImage(const DecodedImage& decoded, IndexImage& image) {
  if (!acceptedImage(decoded.width, decoded.height, decoded.bitsPerPixel)) return false;
  if (!image.allocate(decoded.width, decoded.height)) return false;
  if (decoded.colors.size() != image.size) return false;

  ColorOctree tree = paletteTree(image.palette);
  ColorCache cache(tree);
  const uint32_t* colors = decoded.colors.data();
  uint8_t* pixels = image.pixels.data;
  for (uint32_t i = 0; i < image.size; ++i) pixels[i] = cache.lookupColor(colors[i]);
  return true;
}

bool loadIndexImage(const std::string& path, IndexImage& image) {
  // Read once: a pipe or FIFO gives its bytes only once, to both decoders.
  BulkBytes bytes;
  if (readInputFile(path, kMaxImageFileBytes, bytes) != InputRead::Ok) return false;
  IndexRows rows(image);
  if (decodeBmpRows(bytes.data(), bytes.size(), rows)) return rows.accepted();
  DecodedImage decoded;
  if (!decodeImage(bytes.data(), bytes.size(), decoded)) return false;
  return mapDecodedImage(decoded, image);
}
