// The definition file writer: the main section, then the eleven rows of the
// number table, each value in the form the INI reader gives back unchanged.
#include "definition_writer.h"

#include "ini_file.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isQuote(char c) { return c == '"' || c == '\''; }

std::string quotedIfNeeded(std::string_view value) {
  if (value.empty()) return {};
  const bool blankEdge = isBlank(value.front()) || isBlank(value.back());
  const bool quoted = value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
  if (!blankEdge && !quoted) return std::string(value);
  // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) about the
  // inlined operator+ of a literal and a string.
  std::string text;
  text.reserve(value.size() + 2);
  text.append("\"").append(value).append("\"");
  return text;
}

void addLine(std::string& text, std::string_view key, std::string_view value) {
  text.append(key).append("=").append(value).append("\n");
}

}  // namespace

bool isDefinitionValue(std::string_view value) {
  return value.size() <= kMaxIniValueLength &&
         value.find_first_of("\r\n") == std::string_view::npos;
}

std::string definitionText(std::string_view title,
                           const std::array<std::string, kDefinitionPictures>& pictureNames,
                           const MonsterHeader& header) {
  static constexpr const char* kPictureKeys[kDefinitionPictures] = {"front", "side", "back",
                                                                    "attack"};
  std::string safeTitle(title);
  for (char& c : safeTitle)
    if (c == '\r' || c == '\n') c = '?';

  std::string text = "[ALTMONGRAPH]\n";
  addLine(text, "title", quotedIfNeeded(safeTitle));
  for (int i = 0; i < kDefinitionPictures; ++i)
    if (!pictureNames[i].empty()) addLine(text, kPictureKeys[i], quotedIfNeeded(pictureNames[i]));
  addLine(text, "colorkey", std::to_string(header.colorKey));

  for (int row = 0; row < kNumberRows; ++row) {
    text += row < 10 ? "\n[0" : "\n[";
    text.append(std::to_string(row)).append("]\n");
    for (int column = 0; column < kNumberColumns; ++column)
      addLine(text, std::to_string(column), std::to_string(header.numbers[row][column]));
  }
  return text;
}
