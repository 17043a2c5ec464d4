// The run of paldump: the 16 colours of a RIFF palette as text, one
// "#rrggbb" line per entry in index order, or as a GIMP palette (--gpl), and
// on request a swatch picture (swatch.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tool_options.h"

inline constexpr std::string_view kPaldumpUsage =
    "Usage: paldump [--gpl] [--verbose] <your mspaint.pal> [new swatch.png or swatch.bmp]\n\n"
    "Press ENTER to exit...\n";

// `--gpl`: the text as a GIMP palette.
inline constexpr ToolOption kPaldumpOptions[] = {{"--gpl", false}};

// Runs the tool on its command line and returns its exit status.
int runPaldump(int argc, char** argv);

// The text paldump prints for `colors`: "#rrggbb" lines, or with `gpl` a
// GIMP palette named `name`.
std::string paletteText(const std::array<uint32_t, 16>& colors, bool gpl, std::string_view name);
