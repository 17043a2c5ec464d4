// The picture the microbenchmarks work on: the typical game picture of the
// latency benchmark (bands of sky, a textured ground, flat shapes), as
// colours and as a 24-bit BMP file, and the paint program's palette.
#pragma once

#include <cstdint>
#include <vector>

#include "palette.h"

std::vector<uint32_t> sceneColors(int width, int height);
std::vector<uint8_t> sceneBmp(int width, int height);
Palette paintPalette();
