// Our own BMP reader: 1/4/8/16/24/32 bits per pixel; uncompressed, RLE4, RLE8
// and bitfields (with or without an alpha mask); OS/2 1.x (12-byte) and 2.x
// (16- and 64-byte) headers and 40/52/56/108/124-byte headers; bottom-up and
// top-down rows. A damaged or truncated file is a failed load; the reader never
// reads outside the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decoded_image.h"

enum class BmpStatus { Ok, NotFound, Invalid };

// Decodes a whole BMP file held in memory. On false `image` is left as it was.
bool decodeBmp(const uint8_t* bytes, size_t size, DecodedImage& image);

// Reads the file whole (input_file.h: a pipe or FIFO as well, at most
// kMaxImageFileBytes, 16 MiB) and decodes it. NotFound when the file does not
// exist; Invalid when it is not a BMP file this reader decodes, cannot be
// read or is larger than the cap.
BmpStatus loadBmpFile(const std::string& path, DecodedImage& image);
