#include "image_loader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "bmp_reader.h"
#include "decoder_guard.h"
#include "decoder_memory.h"
#include "image_signature.h"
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
// The names of the formats the decoder knows, as its messages use them.
constexpr std::string_view kDecoderFormatNames[] = {"PNG", "GIF", "JPEG", "BMP", "PSD",
                                                    "PIC", "PNM", "HDR",  "TGA"};
// What the decoder says when no format's test took the file.
constexpr std::string_view kNoFormatWords = "Image not of any known type, or corrupt";
thread_local std::string gImageFailure;

bool refuse(std::string why) {
  gImageFailure = std::move(why);
  return false;
}

// What the decoder said about a file of `kind`, or "" when it said nothing,
// that no format took the file, or words that name another format: it tries
// the formats one after the other, and a test that fails leaves its words
// ("Not a PNG") behind.
std::string_view decoderWords(ImageSignature kind) {
  const char* said = stbi__g_failure_reason;
  if (said == nullptr || said == kNoFormatWords) return "";
  const std::string_view words = said;
  for (std::string_view name : kDecoderFormatNames)
    if (name != imageSignatureName(kind) && words.find(name) != std::string_view::npos) return "";
  return words;
}

// The reason of a refusal by the decoder of a file of `kind`.
std::string decoderRefusal(ImageSignature kind, const DecodeLimits& limits) {
  if (kind == ImageSignature::None || kind == ImageSignature::Bmp)
    return "not a BMP, JPEG, PNG or GIF file, or damaged";
  const std::string decoder = std::string(imageSignatureName(kind)) + " decoder: ";
  if (decoderBudgetRefused())
    return decoder + "needs more memory than " + std::string(limits.owner) + " " +
           std::to_string(limits.memoryBudget >> 20) + " MiB";
  const std::string_view words = decoderWords(kind);
  return decoder + (words.empty() ? "damaged or cut short" : std::string(words));
}

}  // namespace

std::string imageFailureReason() { return gImageFailure; }

bool decodeImage(const uint8_t* bytes, size_t size, DecodedImage& image,
                 const DecodeLimits& limits) {
  gImageFailure.clear();
  if (size > kMaxImageFileBytes) return refuse("over the size limit");
  if (!decoderMaySee(bytes, size)) return refuse("a form of the file the decoder is not given");
  const ImageSignature kind = imageSignatureOf(bytes, size);
  setDecoderMemoryBudget(limits.memoryBudget);
  stbi__g_failure_reason = nullptr;
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
    return refuse(decoderRefusal(kind, limits));
  if (width <= 0 || height <= 0)
    return refuse(kind == ImageSignature::None
                      ? "no pixels"
                      : std::string(imageSignatureName(kind)) + " decoder: no pixels");
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (pixels > limits.maxPixels)
    return refuse(std::to_string(width) + " x " + std::to_string(height) + " pixels, over " +
                  std::string(limits.owner) + " limit of " + std::to_string(limits.maxPixels) +
                  " pixels");
  const int64_t scans = static_cast<int64_t>(jpegScanMarkers(bytes, size));
  if (scans > limits.maxScanPixels / pixels)
    return refuse(std::to_string(scans) + " JPEG scans of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels, over " + std::string(limits.owner) +
                  " limit of " + std::to_string(limits.maxScanPixels) + " scanned pixels");
  stbi__g_failure_reason = nullptr;
  stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (rgba == nullptr) return refuse(decoderRefusal(kind, limits));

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

bool decodePicture(const uint8_t* bytes, size_t size, DecodedImage& image,
                   const DecodeLimits& limits) {
  if (decodeBmp(bytes, size, image)) {
    gImageFailure.clear();
    return true;
  }
  const std::string bmpReason = bmpFailureReason();
  if (decodeImage(bytes, size, image, limits)) return true;
  if (imageSignatureOf(bytes, size) == ImageSignature::Bmp)
    gImageFailure = "BMP reader: " + bmpReason;
  return false;
}

bool loadImage(const std::string& path, DecodedImage& image, FileError* error) {
  BulkBytes bytes;
  if (readInputFile(path, kMaxImageFileBytes, bytes, nullptr, error) != InputRead::Ok) return false;
  return decodeImage(bytes.data(), bytes.size(), image);
}
