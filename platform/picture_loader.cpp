#include "picture_loader.h"

#include <cstdint>
#include <cstdio>

// stb_image is compiled here, once, without its BMP decoder: a BMP file that our
// own reader refuses is a failed load, never a second guess.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_BMP
#define STBI_NO_STDIO_WARNINGS
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
// Larger pictures are refused before their pixels are allocated.
constexpr int64_t kMaxPicturePixels = 1 << 24;
}  // namespace

bool loadPicture(const std::string& path, DecodedImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_file(file, &width, &height, &channels) || width <= 0 || height <= 0 ||
      static_cast<int64_t>(width) * height > kMaxPicturePixels) {
    std::fclose(file);
    return false;
  }
  stbi_uc* rgba = stbi_load_from_file(file, &width, &height, &channels, 4);
  std::fclose(file);
  if (rgba == nullptr) return false;

  image = DecodedImage{};
  image.width = width;
  image.height = height;
  image.bitsPerPixel = 32;
  image.colors.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < image.colors.size(); ++i)
    image.colors[i] = makeColor(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
  stbi_image_free(rgba);
  return true;
}
