// The preprocessor, the first stage of the compiler: it reads the source one
// logical line at a time, removes comments, executes the eight directives,
// expands macros and appends each line's result to one output text. Every
// logical line yields at least as many line feeds as it holds (exactly as
// many unless a macro argument holds a continued line), so line numbers
// counted in the output are those of the source.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr int32_t kMaxMacros = 199;
constexpr int32_t kMaxMacroParams = 17;

// Resource bounds. Bodies are expanded when they are defined, so a chain of
// #defines that each use the previous one twice doubles at every line; a /D
// text may name its own macro; arguments and bodies nest by recursion. So that
// any source of at most 60000 characters ends within a second and a few MiB,
// the whole run may scan or produce at most kMaxExpansionWork characters of
// macro expansion (kErrExpansionTooLarge, "Internal error PP1.", the failure
// of a line's expansion), and expansions (macro bodies and arguments) may nest
// at most kMaxExpansionDepth deep (kErrTooDeep, "Depth of pre-process level
// exceeded.", as for too many nested conditional groups).
// Both are far above what a program the lexer accepts (1000 tokens) can
// need: a chain through all 199 macros nests about 200 deep, and 4 Mi
// characters is some 70 times the largest source. bench/veskc_bounds_bench
// measures the worst cases.
constexpr int64_t kMaxExpansionWork = int64_t{1} << 22;
constexpr int32_t kMaxExpansionDepth = 1000;

struct Macro {
  std::string name;
  std::array<std::string, kMaxMacroParams> params;
  int32_t paramCount = 0;  // 0 for a macro without parameters
  std::string body;        // stored after expansion (a /D text as given)
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct Preprocessor {
  // Room for kMaxMacros entries is reserved at once, so entries never move as
  // the table grows, but an entry is built only when a macro takes it: most
  // sources define a few macros, and building all of them would write 120 KB.
  Preprocessor() { macros.reserve(kMaxMacros); }

  std::vector<Macro> macros;  // in definition order; the first macroCount are in use
  int32_t macroCount = 0;
  int32_t line = 0;      // line feeds in the logical lines already processed
  std::string output;    // the preprocessed text so far
  std::string fileName;  // the input path, for diagnostics

  // Index of the first entry of each name, so that a lookup does not walk
  // the table for every identifier of a large expansion.
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> firstMacro;
  int64_t expansionWork = 0;
  int32_t expansionDepth = 0;
};

// Adds a macro from the command line (/D): name and text stored unchanged, no
// check for an earlier macro of that name; nothing when the table is full.
void defineMacro(Preprocessor& pp, std::string_view name, std::string_view text);

// Preprocesses the whole source into pp.output. On a compile error writes the
// preprocessor diagnostic, discards the output and returns false.
bool preprocess(Preprocessor& pp, const char* source, size_t length);
