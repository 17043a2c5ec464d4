// Choosing the picture writer by the name's ending.
#include "index_picture.h"

#include "ascii_case.h"
#include "bitmap4.h"
#include "palette_png.h"

PictureKind pictureKindOf(const std::string& name) {
  // A name shorter than four characters cannot hold an ending, and this test keeps the substr
  // below from starting before the name.
  if (name.size() < 4) return PictureKind::Unknown;
  const std::string_view ending = std::string_view(name).substr(name.size() - 4);
  if (equalsIgnoringAsciiCase(ending, ".bmp")) return PictureKind::Bmp;
  if (equalsIgnoringAsciiCase(ending, ".png")) return PictureKind::Png;
  return PictureKind::Unknown;
}

bool buildIndexPicture(PictureKind kind, const IndexGrid& grid, const ColorTable& colors,
                       std::vector<uint8_t>& file) {
  // Only the PNG writer can fail, so its result is passed on; Unknown falls through to false and
  // leaves `file` untouched.
  switch (kind) {
    case PictureKind::Bmp: file = buildBitmap4(grid, colors); return true;
    case PictureKind::Png: return buildPalettePng(grid, colors, file);
    case PictureKind::Unknown: break;
  }
  return false;
}
