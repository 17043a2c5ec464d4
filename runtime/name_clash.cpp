// Checking a program's and its host files' names; see name_clash.h.
#include "name_clash.h"

#include <cstddef>
#include <string_view>

#include "ascii_case.h"

const char* const kReliedOnWords[] = {
    "DUP",  "OVER", "PICK", "ROLL", "SWAP", "DROP", "NOT", "AND", "OR", "IF", "ELSE", "THEN",
    "2DROP", ">R", "R>", "=",   "<",    ">",    "+",   "-",   "*",  "/",  "^",    ":",    ";",
    "//",   "/*"};
// Taken from the array's size, so an entry added to kReliedOnWords needs no other change.
const size_t kReliedOnWordCount = sizeof kReliedOnWords / sizeof kReliedOnWords[0];

namespace {

// Returns the list's own spelling, so a definition of `dup` is reported as replacing DUP; nullptr
// when the name is not in the list.
const char* reliedOnWord(std::string_view name) {
  for (size_t i = 0; i < kReliedOnWordCount; ++i)
    if (equalsIgnoringAsciiCase(name, kReliedOnWords[i])) return kReliedOnWords[i];
  return nullptr;
}

std::string place(const std::string& file, int line) {
  // A line of 0 or below gives "FILE: " with no line number.
  return line > 0 ? file + ":" + std::to_string(line) + ": " : file + ": ";
}

constexpr const char* kBuiltInShow = "SHOW";

std::string replacing(const char* word) {
  return std::string("would replace the Forth word ") + word +
         ", which the compiled program uses (Forth ignores letter case); choose another name\n";
}

}  // namespace

std::string refusedHostNames() {
  std::string names;
  // Each entry is followed by one blank, so SHOW comes last with exactly one blank before it.
  for (size_t i = 0; i < kReliedOnWordCount; ++i) names += std::string(kReliedOnWords[i]) + " ";
  return names + kBuiltInShow;
}

std::vector<std::string> veskNameClashes(const std::string& programName,
                                         const std::vector<VeskDeclaration>& words) {
  std::vector<std::string> clashes;
  for (size_t i = 0; i < words.size(); ++i) {
    const VeskDeclaration& word = words[i];
    // A relied-on name gets only this message: the continue skips the case check against earlier
    // words.
    if (const char* relied = reliedOnWord(word.name)) {
      clashes.push_back(place(programName, word.line) + "the word '" + word.name + "' " +
                        replacing(relied));
      continue;
    }
    for (size_t j = 0; j < i; ++j) {
      if (equalsIgnoringAsciiCase(words[j].name, word.name)) {
        clashes.push_back(place(programName, word.line) + "the word '" + word.name +
                          "' is the word '" + words[j].name + "' of line " +
                          std::to_string(words[j].line) +
                          " to Forth, which ignores letter case; choose another name\n");
        break;
      }
    }
  }
  return clashes;
}

std::vector<std::string> hostNameClashes(const std::vector<HostDefinition>& definitions) {
  std::vector<std::string> clashes;
  for (const HostDefinition& definition : definitions) {
    const std::string& name = definition.name;
    std::string head = place(definition.file, definition.line) + "the host word '" + name + "' ";
    // The checks run in this order and each definition gets at most one message.
    if (const char* relied = reliedOnWord(name)) {
      clashes.push_back(head + replacing(relied));
    } else if (equalsIgnoringAsciiCase(name, kBuiltInShow)) {
      clashes.push_back(head + "would never be called: the built-in show comes first\n");
    } else if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      clashes.push_back(head + "would replace the number " + name +
                        " in the compiled program; choose another name\n");
    }
  }
  return clashes;
}
