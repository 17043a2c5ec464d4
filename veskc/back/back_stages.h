// The top levels of the back-end stages as the driver runs them. Each
// catches the compile error of its stage, writes the stage's diagnostic to
// standard error and returns false.
#pragma once

#include "parser.h"

// parseProgram; a diagnostic names the line of the current token.
bool runParser(Parser& p);

// optimizeProgram; a diagnostic names line -2 and shows no message.
bool runOptimizer(Parser& p);
