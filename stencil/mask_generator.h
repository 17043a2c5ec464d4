// The run shared by stencilgen, stencilgen2 and stencilgen3: validate the
// arguments in order, load the palette and the image, read the existing mask
// file (add mode), cut one mask out of the image, and replace the file whole.
//
// The three tools differ in their numbers and in how a mask column maps to an
// image column:
//   stencilgen   the whole image at the top-left;
//   stencilgen2  the srcWidth x srcHeight rectangle at (srcX, srcY);
//   stencilgen3  the whole image shifted left by P = (R - width + F) div 2,
//                so mask column c samples image column c + P.
#pragma once

#include <cstdint>
#include <string_view>

#include "index_image.h"

enum class MaskTool { Stencilgen, Stencilgen2, Stencilgen3 };

// Geometry of the new mask, before its fields are cut to 16 bits.
struct MaskPlacement {
  MaskTool tool = MaskTool::Stencilgen;
  int32_t srcX = 0, srcY = 0;
  int32_t srcWidth = 0, srcHeight = 0;  // stencilgen2 only
  int32_t destX = 0, destY = 0;
  int32_t divideModFactor = 0;  // stencilgen3 only
};

// R: the mask width, a multiple of 16, and the mask height, from the full
// 32-bit values.
int64_t maskWidth(const MaskPlacement& placement, const IndexImage& image);
int64_t maskHeight(const MaskPlacement& placement, const IndexImage& image);

// Fills `bits` (R * height / 8 bytes, zeroed by the caller) with the mask:
// a bit is set where the sampled pixel lies inside the image and the cut area
// and its palette index differs from `detection`.
void packMaskBits(const MaskPlacement& placement, const IndexImage& image, int detection,
                  uint8_t* bits);

// What each of the three mains calls with its own tool and usage text: the run
// above, from the argument count to the replaced file. Returns the exit status.
int runMaskGenerator(MaskTool tool, std::string_view usage, int argc, char** argv);
