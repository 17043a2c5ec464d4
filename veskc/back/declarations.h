// The top of the parser: a program is a sequence of word declarations, each
// with a return type, a name and up to 16 parameters (inputs I, outputs O,
// at most one result R, in that order), ended by ";" (declared only) or by a
// body in braces (defined). Local-variable declarations inside bodies are
// here too, since they feed the scope table.
#pragma once

#include <cstdint>

#include "parser.h"

// The parser stage: parseProgram, with a compile error reported as the
// parser's diagnostic (the line of the current token). False after an error.
bool runParser(Parser& p);

// Parses every token; raises CCLError on the first fault.
void parseProgram(Parser& p);

// `int a, b = 5, c;` at block level `level`: each "= value" becomes a colet
// statement appended to the list whose head is `head` (set when empty).
void parseLocvarDecl(Parser& p, Userdef& u, int32_t& head, int32_t level);
