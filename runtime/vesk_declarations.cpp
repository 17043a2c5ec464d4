// Finding the declared words of a preprocessed vesk text; see
// vesk_declarations.h.
#include "vesk_declarations.h"

#include <cstddef>

namespace {

struct Token {
  std::string_view text;
  int line;
};

// A name cannot start with a digit, so "int 3 (" declares nothing.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// Names, numbers and single characters; white space separates.
std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (isNameChar(c)) {
      size_t start = i;
      while (i < text.size() && isNameChar(text[i])) ++i;
      tokens.push_back({text.substr(start, i - start), line});
    } else {
      // Every other character is a token of its own, so "(", "{", "}" and ";" compare as whole
      // tokens.
      tokens.push_back({text.substr(i, 1), line});
      ++i;
    }
  }
  return tokens;
}

}  // namespace

std::vector<VeskDeclaration> scanDeclarations(std::string_view text) {
  std::vector<Token> tokens = tokenize(text);
  std::vector<VeskDeclaration> words;
  int braces = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string_view t = tokens[i].text;
    if (t == "{") ++braces;
    // The depth never goes below zero, so a stray "}" cannot keep later top-level declarations
    // from being found.
    if (t == "}" && braces > 0) --braces;
    // Two more tokens are needed for the name and "(".
    if (braces != 0 || (t != "void" && t != "int") || i + 2 >= tokens.size()) continue;
    const Token& name = tokens[i + 1];
    if (!isNameStart(name.text[0]) || tokens[i + 2].text != "(") continue;
    size_t close = i + 3;
    // The parameter list ends at the first ")", "{" or ";".
    while (close < tokens.size() && tokens[close].text != ")" && tokens[close].text != "{" &&
           tokens[close].text != ";")
      ++close;
    // A ")" right before "{" makes a body: in "void f ( ) {" the ")" at i+3 and "{" at i+4 give
    // true, while "int g ( ) ;" gives false.
    bool body = close + 1 < tokens.size() && tokens[close].text == ")" &&
                tokens[close + 1].text == "{";
    VeskDeclaration* entry = nullptr;
    for (VeskDeclaration& word : words)
      if (word.name == name.text) entry = &word;
    if (entry == nullptr) {
      words.push_back({std::string(name.text), name.line, body});
    } else if (body && !entry->defined) {
      entry->line = name.line;
      entry->defined = true;
    }
    i += 1;
  }
  return words;
}

const VeskDeclaration* findDeclaration(const std::vector<VeskDeclaration>& words,
                                       std::string_view name) {
  for (const VeskDeclaration& word : words)
    if (word.name == name) return &word;
  return nullptr;
}
