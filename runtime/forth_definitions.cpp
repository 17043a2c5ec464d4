// Finding the definitions of a Forth host file; see forth_definitions.h.
#include "forth_definitions.h"

#include <cstddef>
#include <initializer_list>

#include "ascii_case.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads words with a line count: only step() counts newlines, so every move over a character that
// may be a newline goes through it.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  // The next blank-separated word, or an empty view at the end.
  std::string_view next() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) step();
    size_t start = pos_;
    // The line of the word's first character, taken after the blanks before it, so a name on the
    // line after its defining word gets its own line.
    wordLine_ = line_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Skips past the next `end` character (the delimiter after a word).
  void skipPast(char end) {
    // The first step passes the one blank after the word, so in `( a)` the search for ')' starts
    // at `a`; text that ends at the word leaves nothing to skip.
    if (pos_ < text_.size()) step();
    while (pos_ < text_.size() && text_[pos_] != end) step();
    if (pos_ < text_.size()) step();
  }
  // Stops on the newline without passing it, so the next call to next() steps over it and counts
  // the line.
  void skipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }
  int wordLine() const { return wordLine_; }

 private:
  void step() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  int wordLine_ = 1;
};

bool isOneOf(std::string_view word, std::initializer_list<const char*> list) {
  for (const char* entry : list)
    if (equalsIgnoringAsciiCase(word, entry)) return true;
  return false;
}

}  // namespace

std::vector<ForthDefinition> scanForthDefinitions(std::string_view text) {
  std::vector<ForthDefinition> definitions;
  WordReader reader(text);
  for (;;) {
    std::string_view word = reader.next();
    if (word.empty()) break;
    if (word == "\\" || word == "//") {
      reader.skipLine();
    } else if (isOneOf(word, {"(", ".("})) {
      reader.skipPast(')');
    } else if (word == "/*") {
      for (std::string_view inner = reader.next(); !inner.empty() && inner != "*/";
           inner = reader.next()) {
      }
    } else if (isOneOf(word, {".\"", "S\"", "C\"", "ABORT\"", "S\\\"", ".\\\""})) {
      reader.skipPast('"');
    } else if (isOneOf(word, {"CHAR", "[CHAR]", "'", "[']", "POSTPONE", "[COMPILE]"})) {
      // Drops the word these take, so `' :` or `CHAR :` does not start a definition.
      reader.next();
    } else if (isOneOf(word, {":", "CREATE", "VARIABLE", "2VARIABLE", "FVARIABLE", "CONSTANT",
                              "2CONSTANT", "FCONSTANT", "VALUE", "2VALUE", "FVALUE", "DEFER",
                              "BUFFER:", "FIELD:", "CFIELD:", "FFIELD:", "+FIELD", "VOCABULARY",
                              "ALIAS", "SYNONYM"})) {
      std::string_view name = reader.next();
      // A defining word as the last word has no name to report, so the scan ends.
      if (name.empty()) break;
      definitions.push_back({std::string(name), reader.wordLine()});
    }
  }
  return definitions;
}
