// The run of tiledump: read a picture file and the palette, then write every
// column of every row as a 4-bit BMP, or a palette PNG when the output name
// ends in ".png" (any case).
#pragma once

#include <string_view>

inline constexpr std::string_view kTiledumpUsage =
    "Usage: tiledump <your picture.bin> <mspaint.pal> <new out.bmp or out.png>\n\n"
    "Press ENTER to exit...";

// Runs the tool on its command line and returns its exit status.
int runTiledump(int argc, char** argv);
