#include "image_loader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "decoder_guard.h"
#include "decoder_memory.h"
#include "input_file.h"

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
// The JPEG decoder passes over the whole picture once per scan, so a picture
// whose scans times pixels exceed this is refused (a 320 x 1000 picture may
// have 52 scans, a picture of 1 Mi pixels 16; real files have at most about
// ten).
constexpr int64_t kMaxJpegScanPixels = int64_t{16} << 20;
thread_local std::string gImageFailure;

bool refuse(std::string why) {
  gImageFailure = std::move(why);
  return false;
}

}  // namespace

std::string imageFailureReason() { return gImageFailure; }

bool decodeImage(const uint8_t* bytes, size_t size, DecodedImage& image) {
  gImageFailure.clear();
  if (size > kMaxImageFileBytes) return refuse("over the size limit");
  if (!decoderMaySee(bytes, size)) return refuse("a form of the file the decoder is not given");
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
    return refuse("not a BMP, JPEG, PNG or GIF file, or damaged");
  if (width <= 0 || height <= 0) return refuse("no pixels");
  if (static_cast<int64_t>(width) * height > kMaxPicturePixels)
    return refuse(std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, over the decoder's limit of " + std::to_string(kMaxPicturePixels) +
                  " pixels");
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (static_cast<int64_t>(jpegScanMarkers(bytes, size)) > kMaxJpegScanPixels / pixels)
    return refuse("too many JPEG scans for its size");
  stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (rgba == nullptr) {
    const char* why = stbi_failure_reason();
    return refuse(std::string("decoder: ") + (why != nullptr ? why : "failed"));
  }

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

bool loadImage(const std::string& path, DecodedImage& image, FileError* error) {
  BulkBytes bytes;
  if (readInputFile(path, kMaxImageFileBytes, bytes, nullptr, error) != InputRead::Ok) return false;
  return decodeImage(bytes.data(), bytes.size(), image);
}
