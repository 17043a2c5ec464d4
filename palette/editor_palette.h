// Palette files as paint programs and editors save them, told apart by their
// content (the name only settles a 768- or 772-byte file that starts like an
// image):
//
// clang-format off
// | format             | recognised by              | colours                                  |
// |--------------------|----------------------------|------------------------------------------|
// | RIFF palette (.pal)| "RIFF" at the start        | the "data" chunk: version 0x0300, 1 to   |
// |                    |                            | 256 entries of red, green, blue, flags   |
// | GIMP / Aseprite    | first line "GIMP Palette"  | lines "R G B [name]" (decimal, 0-255; a  |
// | (.gpl)             |                            | fourth number, alpha, is part of the     |
// |                    |                            | name); header lines "Key: value" before  |
// |                    |                            | the first colour; read to the end        |
// | JASC / Paint Shop  | first line "JASC-PAL"      | line 2 "0100", line 3 the count N        |
// | Pro (.pal)         |                            | (1-256), then N lines "R G B" (a fourth  |
// |                    |                            | number is ignored)                       |
// | hex list (.hex,    | every line a colour, a     | "#rrggbb" or "rrggbb", one a line        |
// | .txt)              | comment or blank           |                                          |
// | Paint.NET (.txt)   | the same                   | "aarrggbb", one a line (alpha ignored)   |
// | Photoshop (.act)   | exactly 768 or 772 bytes,  | 256 entries of red, green, blue; 772     |
// |                    | not one of the texts above | bytes: a big-endian count (1-256) at 768 |
// |                    | nor starting like an image | (the 2 bytes after it, a transparent     |
// |                    | (unless named .act)        | index, are ignored)                      |
// clang-format on
//
// The texts may start with a UTF-8 byte order mark; their lines end in LF or
// CR LF, and spaces and tabs around a line are ignored. In the GIMP and JASC
// files, lines starting with "#" are comments; in the lists, lines starting
// with ";". The text formats are tried before the size rule of .act files, so
// a list of 96 colours (768 bytes) is a list. A file that starts like one
// format but breaks its rules is not a palette, and the reader says why. The
// file's colours are given in file order; the tools take the first 16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class EditorFormat { Riff, Gpl, Jasc, Act, HexList, PaintNet };

// A palette file entries may hold at most this many colours (the RIFF and
// JASC counts and the .act table go no further); of a longer text list the
// first this many are kept, and the rest counted.
constexpr size_t kMaxEditorColors = 256;

struct EditorPalette {
  EditorFormat format = EditorFormat::Riff;
  std::vector<uint32_t> colors;  // red in bits 0-7, green 8-15, blue 16-23
  size_t entries = 0;            // the file's colours, those past kMaxEditorColors too
};

// True with the format and at least one colour when `bytes` is a palette file
// of one of the kinds above; `name` is the file's name as given. On false
// `palette` is unchanged, and `refusal` (when given) says why the bytes are
// not a palette when they start like one of the kinds ("GIMP palette, line
// 7: \"hello\" is not a colour", "a JASC palette header without colours"); it
// is left empty for bytes that start like none of them (an image, say).
bool readEditorPalette(const uint8_t* bytes, size_t size, std::string_view name,
                       EditorPalette& palette, std::string* refusal = nullptr);

// The format's name for messages: "RIFF palette", "GIMP palette", ...
std::string_view editorFormatName(EditorFormat format);
