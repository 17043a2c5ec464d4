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

// "#rrggbb" in lower case.
std::string hexColorText(uint32_t color);
