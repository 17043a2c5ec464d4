// The run shared by tilegen and tilegen2: load the palette and the image,
// encode the picture in memory, then replace the picture file whole. The two
// tools differ only in their usage text and in where the image sits inside
// the stored width.
#pragma once

#include <cstdint>
#include <string_view>

enum class PicturePlacement { TopLeft, TopMiddle };

// The column offset of an image `imageWidth` pixels wide: 0 at the top-left;
// at the top-middle, half the blank columns of the stored width, rounded down
// (0 to 7).
uint32_t pictureColumnOffset(PicturePlacement placement, int32_t imageWidth);

// What both mains call with their own usage text and placement: the run above,
// from the argument count to the replaced file. Returns the exit status.
int runTilegen(int argc, char** argv, std::string_view usage, PicturePlacement placement);
