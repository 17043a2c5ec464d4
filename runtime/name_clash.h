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
#pragma once

#include <string>
#include <vector>

#include "forth_definitions.h"
#include "vesk_declarations.h"

// The words veskc's Forth text relies on, as they are written there.
extern const char* const kReliedOnWords[];
extern const size_t kReliedOnWordCount;

// One line per refused name, "FILE:LINE: ...\n", in the order found.
std::vector<std::string> veskNameClashes(const std::string& programName,
                                         const std::vector<VeskDeclaration>& words);
std::vector<std::string> hostNameClashes(const std::string& fileName,
                                         const std::vector<ForthDefinition>& definitions);
