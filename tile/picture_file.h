// The picture file: one 16-colour image in four bit planes, as the host's
// graphics engine reads it.
//
// The file is a 4-byte little-endian stored width S followed by the rows, top
// row first. S is the image width rounded up to a multiple of 16 and never more
// than 1024; each row is S / 16 groups of eight bytes (see group_encoding.h),
// leftmost group first, so a row takes S / 2 bytes. There is no height field:
// a reader derives it from the file size.
//
// The image is placed at a column offset o inside the stored width: picture
// column x shows image column x + o while that is left of the image's right
// edge, and colour index 0 everywhere else.
#pragma once

#include <cstdint>

#include "byte_buffer.h"
#include "index_image.h"

// The tools build a picture in a static buffer of this size, which is also the
// largest picture file they can write: 12799 groups after the width field.
constexpr uint32_t kPictureFileBufferSize = 102400;
constexpr uint32_t kMaxStoredWidth = 1024;

// The image width rounded up to a multiple of 16, at most kMaxStoredWidth.
uint32_t storedWidth(int32_t imageWidth);

// Writes the whole picture file of `image` (width 1 to 1024) with column
// offset `offset` into `buffer` from its current position. False when the
// buffer cannot hold it; the buffer then holds a partial file.
bool encodePicture(const IndexImage& image, uint32_t offset, ByteBuffer& buffer);
