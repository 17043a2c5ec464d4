#include "picture_loader.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "decoder_guard.h"
#include "decoder_memory.h"

// stb_image is compiled here, once, with its JPEG, PNG and GIF decoders only.
// BMP files go to our own reader alone: one that it refuses is a failed load,
// never a second guess. The decoders of the rarer formats (TGA, PSD, HDR, PIC,
// PNM) are left out: no tool needs them, and in this version of the library
// they read and write out of bounds on damaged files. The file is read
// whole and shown to decoderMaySee first, which keeps out the inputs that this
// version of the decoder is known to mishandle; the decoder allocates within a
// fixed budget (decoder_memory.h).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(size) decoderAllocate(size)
#define STBI_REALLOC(block, size) decoderReallocate(block, size)
#define STBI_FREE(block) decoderRelease(block)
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
// Larger pictures are refused before they are decoded; the tools take at most
// 320 x 1000 pixels, and decoding more would only cost time and memory.
constexpr int64_t kMaxPicturePixels = 1 << 20;
// Larger files are refused before they are read.
constexpr long kMaxPictureFileBytes = long{64} << 20;

// The whole file, or false when it cannot be read or is too large.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxPictureFileBytes)
    return false;
  bytes.resize(static_cast<size_t>(info.st_size));
  return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace

bool loadPicture(const std::string& path, DecodedImage& image) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes) || !decoderMaySee(bytes.data(), bytes.size())) return false;
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) || width <= 0 ||
      height <= 0 || static_cast<int64_t>(width) * height > kMaxPicturePixels)
    return false;
  stbi_uc* rgba = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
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
