// Program shapes for the veskc benchmark that make the lexer, the parser, the
// optimizer, the XML dump and the Forth generator work hardest: each is a
// source built from a size n, valid up to some largest n, after which a
// limit of the compiler (tokens, code bits, names, scope entries) refuses it.
// The benchmark searches for that largest n and measures the whole pipeline
// there.
#pragma once

#include <string>
#include <vector>

struct ProgramShape {
  std::string name;
  std::string (*source)(int n);
};

std::vector<ProgramShape> programShapes();
