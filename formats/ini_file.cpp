// The initialisation-file reader: one pass splits the text into sections and
// keys; a look-up then walks that list. Only ASCII case is folded, and bytes
// are never translated, so any encoding passes through unchanged.
#include "ini_file.h"

#include <cstdint>

#include "input_file.h"

#include "ascii_case.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "[name]" with the last ']' of the line closing the name; anything after it
// is ignored. False for a line that is not a section header.
bool sectionHeader(std::string_view line, std::string_view& name) {
  if (line.empty() || line.front() != '[') return false;
  size_t close = line.rfind(']');
  if (close == std::string_view::npos) return false;
  name = trim(line.substr(1, close - 1));
  return true;
}

IniKey keyLine(std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return IniKey{std::string(line), std::nullopt};
  return IniKey{std::string(trim(line.substr(0, equals))),
                std::string(trim(line.substr(equals + 1)))};
}

std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value.substr(0, kMaxIniValueLength));
}

}  // namespace

IniDocument parseIni(std::string_view text) {
  // Editors that save UTF-8 may put a byte order mark in front.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  IniDocument document;
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    std::string_view name;
    if (line.empty() || line.front() == ';') continue;
    if (sectionHeader(line, name)) {
      document.push_back(IniSection{std::string(name), {}});
    } else if (!document.empty()) {
      document.back().keys.push_back(keyLine(line));
    }
  }
  return document;
}

std::string iniString(const IniDocument& document, std::string_view section, std::string_view key,
                      std::string_view fallback) {
  for (const IniSection& s : document) {
    if (!equalsIgnoringAsciiCase(s.name, section)) continue;
    for (const IniKey& k : s.keys) {
      if (!equalsIgnoringAsciiCase(k.name, key)) continue;
      return k.value ? unquoted(*k.value) : std::string(fallback);
    }
    break;
  }
  return std::string(fallback);
}

IniDocument loadIniFile(const std::string& path, FileError* error) {
  BulkBytes bytes;
  if (readInputFile(path, kMaxIniFileBytes, bytes, nullptr, error) != InputRead::Ok) return {};
  return parseIni(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback) {
  return iniString(loadIniFile(path), section, key, fallback);
}
