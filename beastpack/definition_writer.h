// Writing a definition file (amg.ini, see definition.h) from which beastpack
// rebuilds a monster graphics file:
//
//   [ALTMONGRAPH]
//   title=TITLE
//   front=NAME            and side=, back=, attack= for the pictures present
//   colorkey=K
//
//   [00]                  through [10]
//   0=N                   through 9=N, the number table row by row
//
// Values are written so that the reader gives them back as they were: a value
// with a blank at either end, or one that is itself wrapped in matching
// quotes, is wrapped in a pair of double quotes. A value cannot hold a line
// end, and the reader keeps at most kMaxIniValueLength characters.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "monster_file.h"

constexpr int kDefinitionPictures = 4;

// True when `value` reads back unchanged from a definition file.
bool isDefinitionValue(std::string_view value);

// The definition file text. `pictureNames` holds the front, side, back and
// attack names, empty for a picture that is absent; each non-empty name must
// pass isDefinitionValue. Line ends in the title become '?'.
std::string definitionText(std::string_view title,
                           const std::array<std::string, kDefinitionPictures>& pictureNames,
                           const MonsterHeader& header);
