// Reading values from an initialisation file (sections of "key=value" lines)
// with the rules of the Windows profile reader.
//
// A line "[name]" opens a section; a line "key=value" belongs to the section
// above it. Blanks around section names, keys and values are trimmed, lines
// whose first non-blank character is ';' are comments, and a line without '='
// names a key without a value (a look-up that finds it yields the default).
// Lines before the first section belong to none and are never found. Section
// names and keys are compared without regard to ASCII case. The first section
// of a name is the only one searched, and its first line with the key wins. One pair of matching
// surrounding quotes (" or ') is taken off a value, which is then cut to
// kMaxIniValueLength characters. Lines end at CR, LF or CR LF. A UTF-8 byte
// order mark at the start is skipped; other bytes are never translated.
//
// parseIni is a pure parser over the bytes of a file, one pass, its time and
// memory linear in the text; the file functions wrap it. A file is read whole
// (input_file.h: a pipe or FIFO as well) and may hold at most
// kMaxIniFileBytes (64 KiB); a larger one is treated like a file that cannot
// be read: an empty document, so every look-up in it yields the default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_error.h"

constexpr size_t kMaxIniValueLength = 2047;

struct IniKey {
  std::string name;
  std::optional<std::string> value;  // trimmed, quotes still on
};

struct IniSection {
  std::string name;
  std::vector<IniKey> keys;
};

// Sections in file order; a name that occurs twice gives two sections.
using IniDocument = std::vector<IniSection>;

IniDocument parseIni(std::string_view text);

// The value of `key` in `section`, or `fallback` when either is missing.
std::string iniString(const IniDocument& document, std::string_view section, std::string_view key,
                      std::string_view fallback);

IniDocument loadIniFile(const std::string& path, FileError* error = nullptr);

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback);
