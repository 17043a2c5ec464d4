// The 16-colour palette of the mask and picture generators, read from a RIFF
// palette file as paint programs save it ("RIFF" ... "PAL " ... "data").
//
// The "data" chunk holds a 2-byte version (0x0300), a 2-byte entry count E
// (16 to 256) and E entries of red, green, blue, flags. Only the first 16
// colours matter; flags and later entries are ignored.
//
// The file is read whole, from a pipe or FIFO as well as from a disk file; a
// file of more than kMaxPaletteFileBytes (64 KiB, input_file.h) is refused
// like one that cannot be read, so an endless or huge sparse input costs no
// more than that.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kPaletteColors = 16;
constexpr uint32_t kMaxPaletteChunkBytes = 1032;
// A "data" chunk must at least hold its header and 16 entries.
constexpr uint32_t kMinPaletteChunkBytes = 4 + 4 * kPaletteColors;

// Colours as red in bits 0-7, green 8-15, blue 16-23.
struct Palette {
  std::array<uint32_t, kPaletteColors> colors{};
};

// True with the 16 colours in `palette`; false leaves `palette` unchanged.
bool loadPalette(const std::string& path, Palette& palette);
