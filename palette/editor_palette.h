// Palette files as paint programs and editors save them, told apart by their
// content (the name only settles a 768- or 772-byte file that could also be
// something else):
//
// | format                      | recognised by                   | colours |
// |-----------------------------|---------------------------------|---------------------------------|
// | RIFF palette (.pal)         | "RIFF" at the start             | the "data" chunk: version | |
// |                                 | 0x0300, 1 to 256 entries of red,| | | | green, blue, flags |
// | GIMP / Aseprite (.gpl)      | first line "GIMP Palette"       | lines "R G B [name]" (decimal,
// | |                             |                                 | 0-255; a fourth number,
// alpha,  | |                             |                                 | is part of the name);
// lines     | |                             |                                 | starting with "#"
// and header    | |                             |                                 | lines "Key:
// value" are skipped  | | JASC / Paint Shop Pro (.pal)| first line "JASC-PAL"           | line 2
// "0100", line 3 the count | |                             |                                 | N
// (1-256), then N lines "R G B" | |                             |                                 |
// (a fourth number is ignored)    | | Photoshop (.act)            | exactly 768 or 772 bytes, and
// | 256 entries of red, green, blue;| |                             | not starting like an image
// file | 772 bytes: a big-endian count   | |                             | (unless the name ends in
// .act)  | (1-256) at 768 (the 2 bytes     | |                             | | after it, a
// transparent index,  | |                             |                                 | are
// ignored)                    | | hex list (.hex, .txt)       | every line a colour, a comment  |
// "#rrggbb" or "rrggbb", one a    | |                             | or blank | line; ";" starts a
// comment line |
//
// Lines end in LF or CR LF; spaces and tabs around a line are ignored. A file
// that starts like one format but breaks its rules is not a palette. All of
// the file's colours are given in file order; the tools take the first 16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class EditorFormat { Riff, Gpl, Jasc, Act, HexList };

struct EditorPalette {
  EditorFormat format = EditorFormat::Riff;
  std::vector<uint32_t> colors;  // red in bits 0-7, green 8-15, blue 16-23
};

// A palette file entries may hold at most this many colours (the RIFF and
// JASC counts and the .act table go no further); the text formats stop
// being read after it.
constexpr size_t kMaxEditorColors = 256;

// True with the format and at least one colour when `bytes` is a palette file
// of one of the kinds above; `name` is the file's name as given.
bool readEditorPalette(const uint8_t* bytes, size_t size, std::string_view name,
                       EditorPalette& palette);

// The format's name for messages: "RIFF palette", "GIMP palette", ...
std::string_view editorFormatName(EditorFormat format);
