// Statements of a word body: nested blocks, local declarations, if/else with
// required braces, and expression statements ended by ";".
#pragma once

#include <cstdint>

#include "parser.h"

// The statements of a block whose "{" has been consumed, up to and including
// its "}", whose locals then leave the scope table. Returns the head of the
// statement list or kNoCodeBit.
int32_t parseStatements(Parser& p, Userdef& u, int32_t level);
