// Where palgen's 16 colours come from, and the rules that turn what a source
// holds into exactly 16:
//
// | source                              | colours                                      |
// |-------------------------------------|----------------------------------------------|
// | colours on the command line (1-16)  | as given, in order                           |
// | an editor's palette file            | its first 16 (editor_palette.h); the rest    |
// |                                     | are ignored, as the RIFF reader ignores them |
// | an indexed image (stored_color_     | its table in order when it has at most 16    |
// | table.h)                            | entries, or when every pixel has one of its  |
// |                                     | first 16 colours (then those 16)             |
// | any other image with at most 16     | its colours in the order they first appear,  |
// | distinct colours                    | rows from the top, each row from the left    |
// | any other image                     | 16 colours by the quantizer (quantizer.h)    |
//
// Fewer than 16 colours are filled up with those of kFillColors (the standard
// 16-colour VGA palette) that the palette does not hold yet, in that order, so
// that no colour appears twice: a pixel of a given colour then always maps to
// that colour's own index (with duplicates the highest index would win).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decoded_image.h"
#include "editor_palette.h"
#include "image_loader.h"
#include "palette.h"

// The pictures palgen takes: photos and wallpapers of up to 16 Mi pixels
// (4096 x 4096; a 16-megapixel camera's 4928 x 3264 fits), and JPEG files
// whose scans times pixels are at most 64 Mi (a baseline photo up to the
// pixel limit, a progressive one of ten scans up to 6.7 million pixels). The
// decoder may hold 216 MiB, what any 8-bit picture at the limit needs (a
// 16-bit PNG needs up to 28 bytes a pixel); with the file of at most 16 MiB a
// run stays within 256 MiB.
inline constexpr DecodeLimits kPaletteImageLimits = {int64_t{1} << 24, int64_t{64} << 20,
                                                     size_t{216} << 20, "palgen's"};

using PaletteColors = std::array<uint32_t, kPaletteColors>;

inline constexpr PaletteColors kFillColors = {
    makeColor(0, 0, 0),      makeColor(128, 0, 0),     makeColor(0, 128, 0),
    makeColor(128, 128, 0),  makeColor(0, 0, 128),     makeColor(128, 0, 128),
    makeColor(0, 128, 128),  makeColor(192, 192, 192), makeColor(128, 128, 128),
    makeColor(255, 0, 0),    makeColor(0, 255, 0),     makeColor(255, 255, 0),
    makeColor(0, 0, 255),    makeColor(255, 0, 255),   makeColor(0, 255, 255),
    makeColor(255, 255, 255)};

enum class PaletteOrigin { CommandLine, EditorFile, ImageTable, ImageColors, Quantized };

struct PaletteChoice {
  PaletteColors colors{};
  PaletteOrigin origin = PaletteOrigin::CommandLine;
  EditorFormat format = EditorFormat::Riff;  // for EditorFile
  size_t sourceColors = 0;  // entries in the file or table, distinct colours of an image
  size_t taken = 0;         // colours taken from the source (the rest are fill)
};

// The first 16 of `colors`, filled up as above.
PaletteColors fillPalette(const std::vector<uint32_t>& colors);

// The palette of a decoded image whose file stored `table` (empty for none).
PaletteChoice paletteFromImage(const DecodedImage& image, const std::vector<uint32_t>& table);

// The palette of the file at `path`: an editor's palette file, else an image.
// False when it is neither, or cannot be read (the reason noted for
// --verbose, run_reason.h).
bool paletteFromFile(const std::string& path, PaletteChoice& choice);
