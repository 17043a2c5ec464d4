// The general image loader: JPEG, PNG and GIF files, decoded by stb_image.
// BMP files are left to our own reader. An image from this loader counts as
// 32 bits per pixel.
//
// What one decode may cost is the caller's to say (DecodeLimits): the tools
// that map pictures take at most 1 Mi pixels with the decoder's 48 MiB
// (kToolDecodeLimits); palgen, which only counts colours, takes larger
// photos. A refusal is reported for the kind of file the signature names
// (image_signature.h): a cut JPEG is a JPEG the decoder refused, whatever
// the decoder said while it tried the other formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoded_image.h"
#include "decoder_memory.h"
#include "file_error.h"

struct DecodeLimits {
  int64_t maxPixels;  // width x height
  // The JPEG decoder passes over the whole picture once per scan: a JPEG
  // file's scans times its pixels may be at most this.
  int64_t maxScanPixels;
  size_t memoryBudget;     // the decoder's blocks at any one time (decoder_memory.h)
  std::string_view owner;  // whose limits, for the reasons: "the decoder's", "palgen's"
};

// The limits of the tools that turn pictures into palette indices: far more
// than their largest picture (496 x 1000). A picture of 1 Mi pixels may have
// 16 scans, one of 320 x 1000 pixels 52; real files have at most about ten.
inline constexpr DecodeLimits kToolDecodeLimits = {int64_t{1} << 20, int64_t{16} << 20,
                                                   kDecoderMemoryBudget, "the decoder's"};

// Decodes a whole image file held in memory; false for more than
// kMaxImageFileBytes (input_file.h), a picture past `limits` or anything the
// decoders refuse.
bool decodeImage(const uint8_t* bytes, size_t size, DecodedImage& image,
                 const DecodeLimits& limits = kToolDecodeLimits);

// Our BMP reader (bmp_reader.h, with its own limit of 16 Mi pixels) and then
// decodeImage: any picture file the tools read. On false the reason is a BMP
// file's from our reader ("BMP reader: ...").
bool decodePicture(const uint8_t* bytes, size_t size, DecodedImage& image,
                   const DecodeLimits& limits = kToolDecodeLimits);

// Why the last decodeImage() or decodePicture() refused its input, as a short text ("not a BMP,
// JPEG, PNG or GIF file, or damaged", "2000 x 2000 pixels, over the decoder's limit of
// 1048576 pixels", "JPEG decoder: Corrupt JPEG"); "" after a success.
std::string imageFailureReason();

// Reads the file whole (a pipe or FIFO as well, at most kMaxImageFileBytes)
// and decodes it.
bool loadImage(const std::string& path, DecodedImage& image, FileError* error = nullptr);
