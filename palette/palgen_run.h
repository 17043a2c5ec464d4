// The run of palgen: a RIFF palette of 16 colours from colours on the
// command line, an editor's palette file or an image (palette_source.h).
#pragma once

#include <string_view>

inline constexpr std::string_view kPalgenUsage =
    "Usage: palgen [--verbose] <new mspaint.pal> <#rrggbb> [#rrggbb ...]\n"
    "       palgen [--verbose] <new mspaint.pal> <your palette or image file>\n\n"
    "Press ENTER to exit...\n";

// Runs the tool on its command line and returns its exit status.
int runPalgen(int argc, char** argv);
