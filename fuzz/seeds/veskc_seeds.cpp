// Seeds for the veskc target: every source of the compiler's test cases with
// its options (and the Forth cases once more as XML and with hint comments),
// and programs of our own that use every construct together. An input is the
// arguments, one per line, a NUL byte, then the source.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "seed_corpus.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes compilerInput(const std::vector<std::string>& options, const std::string& source) {
  std::string text;
  for (const std::string& option : options) text += option + "\n";
  text.push_back('\0');
  return textBytes(text + source);
}

// The preprocessor's directives, comments, continued lines, macros with and
// without parameters, and nested conditionals with every kind of condition.
const char* const kPreprocessorProgram =
    "/* a block comment */ /* and another */\n"
    "#define N 5\n"
    "#define ADD(a, b) ((a) + (b))\n"
    "#define TWICE(x) ADD(x, x)\n"
    "#define LONG 1 + \\\n  2\n"
    "#ifdef N\n"
    "#if N > 3 && N <= 9 || !(N - 5) ? N / 2 << 1 >> 1 ^ 3 : -N\n"
    "#define BIG 1\n"
    "#elif N == 2\n"
    "#define BIG 2\n"
    "#else\n"
    "#define BIG 3\n"
    "#endif\n"
    "#endif\n"
    "#ifndef MISSING\n"
    "#undef LONG\n"
    "#define LONG 7\n"
    "#endif\n"
    "extern void show(I x); // a line comment\n"
    "void main() { show(TWICE(N) + LONG * BIG); }\n";

// Declarations of every parameter class, externals, a forward declaration,
// locals in nested blocks that shadow, calls with outputs and results,
// if/else, conditionals, and every operator.
const char* const kProgram =
    "extern void show(I x);\n"
    "extern int get(I x, R r);\n"
    "extern void pair(O p, O q);\n"
    "int calc(I a, I b, O c, R r);\n"
    "int calc(I a, I b, O c, R r) {\n"
    "  int x, y;\n"
    "  x = a != b; x = a == b; x = a <= b; x = a < b; x = a >= b; x = a > b;\n"
    "  y = a || b; y = a && b; y = a + b - a * b / 3; y = a | b & ~a;\n"
    "  c = (a, b); c = !a + -b + +a;\n"
    "  r = x ? y : a ? 1 : 2;\n"
    "  { int x; x = 4; { int y = 0; y = x; show(y); } }\n"
    "  if (x) { show(x); } else { if (y) { } else { show(-1); } }\n"
    "  x = y = 2147483647;\n"
    "  y = -2147483647 - 1;\n"
    "}\n"
    "void main() {\n"
    "  int v, w;\n"
    "  v = calc(get(1), 2, &w);\n"
    "  pair(&v, &w);\n"
    "  show(v ? get(w) : calc(v, w, &v));\n"
    "  (v, get(2), 5);\n"
    "  if (1) { show(0 && get(1)); } else { show(1 || get(2)); }\n"
    "}\n";

}  // namespace

SeedList veskcSeeds() {
  SeedList seeds;
  seeds.push_back({"preprocessor", compilerInput({}, kPreprocessorProgram)});
  seeds.push_back(
      {"preprocess_only", compilerInput({"/E", "/DEXTRA=N*2", "/DEMPTY"}, kPreprocessorProgram)});
  seeds.push_back({"program", compilerInput({}, kProgram)});
  seeds.push_back({"program_xml", compilerInput({"/XML"}, kProgram)});
  seeds.push_back({"program_unoptimised", compilerInput({"/Od", "/Xic"}, kProgram)});
  seeds.push_back({"program_crlf", compilerInput({"/O1"}, [] {
                     std::string crlf;
                     for (const char* c = kProgram; *c != '\0'; ++c)
                       crlf += *c == '\n' ? "\r\n" : std::string(1, *c);
                     return crlf;
                   }())});

  const fs::path cases = TARNWICK_VESKC_CASES_DIR;
  if (!fs::is_directory(cases)) return seeds;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.path().extension() != ".vesk") continue;
    const std::string name = entry.path().stem().string();
    std::vector<std::string> options;
    fs::path optionsFile = entry.path();
    optionsFile.replace_extension(".opts");
    std::istringstream words(fs::exists(optionsFile) ? readText(optionsFile) : "");
    for (std::string word; words >> word;) options.push_back(word);
    const std::string source = readText(entry.path());
    seeds.push_back({"case_" + name, compilerInput(options, source)});
    if (name.rfind("fth_", 0) == 0) {
      std::vector<std::string> xml = options, hints = options;
      xml.push_back("/XML");
      hints.insert(hints.end(), {"/Od", "/Xic"});
      seeds.push_back({"case_" + name + "_xml", compilerInput(xml, source)});
      seeds.push_back({"case_" + name + "_hints", compilerInput(hints, source)});
    }
  }
  return seeds;
}
