// Writing a grid of palette indices as the picture file its name asks for:
// a 4-bit BMP (bitmap4.h) for ".bmp", a palette PNG (palette_png.h) for
// ".png", either in any case. Other names are refused, so no file is written
// under a name that promises another format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index_grid.h"

enum class PictureKind { Bmp, Png, Unknown };

PictureKind pictureKindOf(const std::string& name);

// The whole file for `kind` (Bmp or Png); false when it cannot be built.
bool buildIndexPicture(PictureKind kind, const IndexGrid& grid, const ColorTable& colors,
                       std::vector<uint8_t>& file);
