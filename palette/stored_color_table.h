// The colour table an indexed image file stores, read from the file's own
// bytes (the decoders give colours per pixel only):
//
// | file | table                                                          |
// |------|----------------------------------------------------------------|
// | BMP  | the colour table of a 1-, 4- or 8-bit file (our BMP reader)    |
// | PNG  | the PLTE chunk of a colour-type-3 file (IHDR first, PLTE before |
// |      | IDAT, 1 to 256 entries of red, green, blue)                     |
// | GIF  | the global colour table, else the local table of the first     |
// |      | image (2 to 256 entries of red, green, blue)                    |
//
// Chunks and blocks are walked within the bytes given; a damaged file has no
// table. CRCs are not checked (the decoder has already read the picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoded_image.h"

// The table of the image in `bytes`, which `decoded` holds decoded; empty for
// a true-colour image or a file without a readable table.
std::vector<uint32_t> storedColorTable(const uint8_t* bytes, size_t size,
                                       const DecodedImage& decoded);

// The two readers on their own, for tests and the fuzz target.
std::vector<uint32_t> pngColorTable(const uint8_t* bytes, size_t size);
std::vector<uint32_t> gifColorTable(const uint8_t* bytes, size_t size);
