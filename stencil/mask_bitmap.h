// One mask written as a one-bit Windows bitmap: a 14-byte file header, a
// 40-byte information header, a black and a white colour entry and the pixel
// rows, bottom row first, each S = ((W + 7) div 8 + 3) div 4 * 4 bytes long.
// A set mask bit becomes a white pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_replace.h"
#include "input_file.h"
#include "mask_file.h"

// The pixel rows of one bitmap must stay below this many bytes.
constexpr uint32_t kMaskBitmapBufferSize = 125000;
constexpr uint32_t kMaskBitmapHeaderBytes = 62;

// The whole bitmap file of `record`; false when its rows would not fit.
bool buildMaskBitmap(const MaskRecord& record, std::vector<uint8_t>& file);

// Builds the bitmap and stages it as the new `fileName`, one output of
// `batch` (file_replace.h); false on any failure, and when `fileName` leads to the file `keep`
// describes (the mask file being read), which is then left untouched.
// `error` says why the seam failed, when it did.
bool writeMaskBitmap(const std::string& fileName, const MaskRecord& record, const FileIdentity& keep,
                     OutputBatch& batch, FileError& error);
