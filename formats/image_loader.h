// The general image loader: JPEG, PNG and GIF files, decoded by stb_image.
// BMP files are left to our own reader. An image from this loader counts as
// 32 bits per pixel; one of more than 1 Mi pixels is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decoded_image.h"
#include "file_error.h"

// Decodes a whole image file held in memory; false for more than
// kMaxImageFileBytes (input_file.h) or anything the decoders refuse.
bool decodeImage(const uint8_t* bytes, size_t size, DecodedImage& image);

// Why the last decodeImage() refused its input, as a short text ("not a BMP,
// JPEG, PNG or GIF file, or damaged", "2000 x 2000 pixels, over the decoder's limit of 1048576
// pixels", the decoder's own words); "" after a success.
std::string imageFailureReason();

// Reads the file whole (a pipe or FIFO as well, at most kMaxImageFileBytes)
// and decodes it.
bool loadImage(const std::string& path, DecodedImage& image, FileError* error = nullptr);
