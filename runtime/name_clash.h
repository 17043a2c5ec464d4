// Names refused before a run: a vesk word or a host word that would replace
// a word the compiled program relies on. gforth compares names without
// regard to case, so `over`, `Over` and `OVER` are all OVER.
//
// | name (any case)                                | refused for            | why            |
// |------------------------------------------------|------------------------|----------------|
// | DUP OVER PICK ROLL SWAP DROP NOT AND OR IF     | vesk words, host words | veskc's Forth  |
// | ELSE THEN                                      |                        | text uses them |
// | 2DROP >R R> = < > + - * / ^ : ; // /*          | host words             | the same (no   |
// |                                                |                        | vesk name is   |
// |                                                |                        | spelt so)      |
// | SHOW                                           | host words             | the dialect's  |
// |                                                |                        | show comes     |
// |                                                |                        | first          |
// | a name of digits only (0, 42)                  | host words             | the number in  |
// |                                                |                        | the text       |
// | two vesk words that differ only in case        | the later one          | one word to    |
// |                                                |                        | Forth          |
//
// veskrun's own words (the stack check, the exit) are compiled before any
// host file or program is read, so no name replaces them and none is
// refused for their sake.
//
// The vesk words come from veskc's preprocessed text (vesk_declarations.h);
// the host words from gforth itself, which reports every name a host file
// defined, however it was made (runner.fs).
#pragma once

#include <string>
#include <vector>

#include "vesk_declarations.h"

// A word a host file defined: the file as shown in messages, the line of
// its definition (0 where unknown) and the name.
struct HostDefinition {
  std::string file;
  int line = 0;
  std::string name;
};

// The words veskc's Forth text relies on, as they are written there.
extern const char* const kReliedOnWords[];
extern const size_t kReliedOnWordCount;

// The names no host file may define, blank-separated, for runner.fs (the
// rule for names of digits only is its own as well).
std::string refusedHostNames();

// One line per refused name, "FILE:LINE: ...\n" ("FILE: ..." where the line
// is unknown), in the order given.
std::vector<std::string> veskNameClashes(const std::string& programName,
                                         const std::vector<VeskDeclaration>& words);
std::vector<std::string> hostNameClashes(const std::vector<HostDefinition>& definitions);
