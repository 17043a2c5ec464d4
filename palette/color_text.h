// Colours as text: "#rrggbb" on the command line, in hex lists and in
// paldump's output. Colours are red in bits 0-7, green 8-15, blue 16-23.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Exactly six hexadecimal digits (either case), after a "#" when `hash` is
// true; nothing else. Empty for any other text.
std::optional<uint32_t> parseHexColor(std::string_view text, bool hash);

// Exactly eight hexadecimal digits "aarrggbb" (either case), as Paint.NET
// writes a colour: the colour, its alpha dropped. Empty for any other text.
std::optional<uint32_t> parseArgbColor(std::string_view text);

// "#rrggbb" in lower case.
std::string hexColorText(uint32_t color);
