// Reading a picture file back into colour indices (see picture_file.h for the
// layout). There is no height field, so the checks are on the stored width
// and the length:
//
//   - the file holds at least the 4-byte stored width S;
//   - S is a multiple of 16 from 16 to 1024;
//   - the rest of the file is whole rows of S / 2 bytes, at least one.
//
// Inputs are capped at kPictureFileBufferSize (102400) bytes, the largest
// picture file the generators write; a longer file is refused unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "index_grid.h"
#include "input_file.h"

constexpr uint32_t kMinStoredWidth = 16;

// Decodes the bytes of a whole picture file: all S columns of every row.
// False, with `picture` unchanged, when they are not a valid picture file.
bool decodePictureFile(const uint8_t* bytes, size_t size, IndexGrid& picture);

// Reads and decodes the picture file `path`. False when it cannot be read,
// is longer than the cap or is not a valid picture file. On true `identity`
// (when given) names the file read.
bool loadPictureFile(const std::string& path, IndexGrid& picture, FileIdentity* identity = nullptr);
