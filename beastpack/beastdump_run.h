// The run of beastdump: read a monster graphics file, write each picture as a
// 4-bit BMP at its stored width and a definition file from which beastpack
// rebuilds the file byte for byte, and print the names written.
#pragma once

#include <string_view>

#include "index_grid.h"

inline constexpr std::string_view kBeastdumpUsage =
    "Usage: beastdump <your amg.bin> <prefix for exposed files> [mspaint.pal]\n\n"
    "Press ENTER to exit...";

// The colour table of the bitmaps when no palette file is given: the 16
// colours of the EGA and VGA text modes (black, blue, green, cyan, red,
// magenta, brown, light grey, dark grey, then the light versions of the first
// seven, the last being white).
inline constexpr ColorTable kDefaultMonsterColors = {
    0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Runs the tool on its command line and returns its exit status.
int runBeastdump(int argc, char** argv);
