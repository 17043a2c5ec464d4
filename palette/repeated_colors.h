// Colours that a palette holds more than once. The colour lookup of the
// tools (color_octree.h) gives such a colour the highest of its entries, so
// the lower ones are never given to a pixel: an image mapped and read back
// loses them. Editors save such palettes, so the tools only say so.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

// One text per repeated colour, in the order of its first entry: "entries 0
// and 5 are both #000000: the colour lookup gives 5, never 0", "entries 1, 2
// and 9 are all #ffffff: the colour lookup gives 9, never 1 or 2".
std::vector<std::string> repeatedColorNotes(const std::array<uint32_t, kPaletteColors>& colors);
