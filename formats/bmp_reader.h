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
#include "file_error.h"

enum class BmpStatus { Ok, NotFound, Invalid };

// Decodes a whole BMP file held in memory. On false `image` is left as it was.
bool decodeBmp(const uint8_t* bytes, size_t size, DecodedImage& image);

// decodeBmp without the colour of every pixel: `colors` stays empty; size,
// depth, colour table and stored indices are those decodeBmp gives. For a
// reader of palettised files that needs the indices alone.
bool decodeBmpIndices(const uint8_t* bytes, size_t size, DecodedImage& image);

// Reads the file whole (input_file.h: a pipe or FIFO as well, at most
// kMaxImageFileBytes, 16 MiB) and decodes it. NotFound when the file does not
// exist; Invalid when it is not a BMP file this reader decodes, cannot be
// read or is larger than the cap; `error` (when given) then says why a file
// could not be read (and is left alone when it was read but not decoded).
BmpStatus loadBmpFile(const std::string& path, DecodedImage& image, FileError* error = nullptr);

// loadBmpFile through decodeBmpIndices.
BmpStatus loadBmpFileIndices(const std::string& path, DecodedImage& image,
                             FileError* error = nullptr);

// Takes a decoded picture one row of colours at a time, so that a caller who
// turns colours into something smaller never holds a colour per pixel.
class BmpRowSink {
 public:
  virtual ~BmpRowSink() = default;
  // Called once, after the file has been checked whole and before any row,
  // with what decodeBmp would give as width, height and bitsPerPixel. False
  // refuses the picture: no row follows.
  virtual bool begin(int32_t width, int32_t height, int bitsPerPixel) = 0;
  // Row y (0 at the top) as `width` colours, the same colours decodeBmp
  // gives; every row is handed over once, in no particular order.
  virtual void row(int32_t y, const uint32_t* colors) = 0;
};

// The same files and the same colours as decodeBmp, handed to `sink` row by
// row. True when the file decodes, whether or not the sink took it.
bool decodeBmpRows(const uint8_t* bytes, size_t size, BmpRowSink& sink);

// loadBmpFile, handing the picture to `sink`.
BmpStatus loadBmpFileRows(const std::string& path, BmpRowSink& sink, FileError* error = nullptr);

// Why the last decode or load above, on this thread, refused its input: a
// short fixed text naming the field or the part of the file at fault, such as
// "unknown header size" or "rows past the end of the file" ("file not read"
// when a load got no bytes to decode); "" after a success.
// Returned for tests and tools that want it; the tools' messages do not use it.
const char* bmpFailureReason();
