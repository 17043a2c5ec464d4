// The words a vesk program declares, found in veskc's preprocessed text
// (`veskc /E`), which keeps the source's line numbers: every
// `void NAME (` or `int NAME (` outside braces declares NAME, and one whose
// parameter list is followed by `{` defines it.
//
// | field          | meaning                                                  |
// |----------------|----------------------------------------------------------|
// | name           | as written                                               |
// | line           | 1-based line of the definition (of the first            |
// |                | declaration when the word has no body)                   |
// | defined        | a declaration of the name has a body                     |
//
// The scan reads any text without failing; text that is not vesk yields
// whatever declarations it seems to hold (veskc has already accepted the
// program when veskrun scans it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VeskDeclaration {
  std::string name;
  int line = 0;
  bool defined = false;
};

// In the order of first declaration, one entry per name.
std::vector<VeskDeclaration> scanDeclarations(std::string_view text);

// The entry for `name` (compared exactly), or nullptr.
const VeskDeclaration* findDeclaration(const std::vector<VeskDeclaration>& words,
                                       std::string_view name);
