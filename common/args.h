// Argument conversion shared by the graphics tools.
#pragma once

#include <cstdint>
#include <string_view>

// Base-10 conversion of a whole argument: optional leading white space, an
// optional sign, digits. Values beyond the 32-bit range saturate. When the
// conversion stops before the end of the text the result is `fallback`; an
// empty text converts to 0.
//
// beastpack's parseIntegerOr (beastpack/definition.h) reads the same form and
// differs only there: it turns the empty text into `fallback`, because an
// initialisation-file key that is missing reads as the empty text and must
// give its default, whereas an empty command-line argument has always counted
// as 0. This one takes argv's C strings; that one takes views into the file.
int32_t parseIntOr(const char* text, int32_t fallback);

// A keyword argument such as "add" or "new", compared without regard to case.
bool isWord(const char* text, std::string_view word);

enum class FileMode { Add, New, Invalid };
FileMode parseFileMode(const char* text);
