// The run of palmap: an image and a RIFF palette in, a 16-colour picture of
// palette indices out (4-bit BMP or palette PNG by the output name's ending),
// mapped as tilegen maps, or with --nearest to the nearest colour, or with
// --dither by error diffusion (palette_mapping.h), at the image's size up to
// kMaxMapWidth x kMaxMapHeight; on request (--diff FILE) a picture of how far
// each pixel moved.
#pragma once

#include <cstdint>
#include <string_view>

#include "tool_options.h"

inline constexpr std::string_view kPalmapUsage =
    "Usage: palmap [--nearest | --dither] [--diff <new diff.png>] [--verbose] "
    "<your BMP/PNG/JPEG/GIF> <mspaint.pal> <new out.bmp or out.png>\n\n"
    "Press ENTER to exit...\n";

// The widest monster picture beastpack packs, and the tallest image tilegen reads.
constexpr int32_t kMaxMapWidth = 496;
constexpr int32_t kMaxMapHeight = 1000;

// `--diff FILE`: the picture of how far each pixel moved; `--nearest` and
// `--dither`: the mapping, at most one of them.
inline constexpr ToolOption kPalmapOptions[] = {
    {"--diff", true}, {"--nearest", false}, {"--dither", false}};

// Runs the tool on its command line and returns its exit status.
int runPalmap(int argc, char** argv);
