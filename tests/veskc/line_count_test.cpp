// Property: for any source in which no macro argument holds a continued line,
// the preprocessed text has exactly as many line feeds as the source, so line
// numbers survive preprocessing. Sources are generated from fragments that
// keep them free of errors: directives of every kind, nested and skipped
// groups, object and function macros, block and line comments, continued
// lines (in text, in comments and in directives), backslash pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "preprocessor.h"

namespace {

class SourceGenerator {
 public:
  explicit SourceGenerator(uint32_t seed) : rng_(seed) {}

  std::string source(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += line() + "\n";
    if (pick(3) == 0) text.pop_back();  // no line feed at the end
    return text;
  }

 private:
  std::mt19937 rng_;
  int macros_ = 0;              // M0.. and F0.. defined so far, each name once
  std::vector<bool> elseSeen_;  // one per open group

  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  template <size_t N>
  const char* choose(const char* const (&options)[N]) {
    return options[pick(N)];
  }

  std::string macroName() {
    std::string kind = pick(2) ? "M" : "F";
    return kind + std::to_string(pick(macros_ + 1));
  }

  // Arguments never hold a line feed, a comment or a lone parenthesis.
  std::string invocation() {
    static const char* const args[] = {"a", "12", "(p, q)", " x y ", "", "M1", "F0(1, 2)"};
    std::string call = "F" + std::to_string(pick(macros_ + 1)) + "(";
    call += choose(args);
    call += ",";
    return call + choose(args) + ")";
  }

  std::string piece(bool inDefine) {
    static const char* const words[] = {"x", "abc", "int", "7", "0", "+", "-", "*",
                                        "/", "=",   ";",   ",", "<", ">", "!", "&",
                                        "|", "^",   "~",   "?", ":", "{", "}"};
    switch (pick(10)) {
      case 0: return macroName();
      case 1: return invocation();
      case 2: return "/* c */";
      case 3: return "/* one \\\n two */";
      case 4: return "\\\n";
      case 5: return inDefine ? "y" : "\\\\";
      default: return choose(words);
    }
  }

  std::string pieces(bool inDefine, int most) {
    static const char* const blanks[] = {"", " ", "\t", "  "};
    std::string text;
    for (int n = pick(most + 1); n > 0; --n) {
      text += choose(blanks);
      text += piece(inDefine);
    }
    return text;
  }

  std::string tail() {
    static const char* const tails[] = {"", "", " // note", " /* open", " // a \\\n continued"};
    return choose(tails);
  }

  std::string newMacro(const char* kind) { return std::string(kind) + std::to_string(macros_++); }

  std::string directive() {
    static const char* const leads[] = {"#", " #", "# ", "/* c */ #", "#\\\n "};
    std::string lead = choose(leads);
    switch (pick(9)) {
      case 0:
        if (macros_ < 120) return lead + "define " + newMacro("M") + " " + pieces(true, 5);
        return lead + "undef " + macroName();
      case 1:
        if (macros_ < 120)
          return lead + "define " + newMacro("F") + "(a, b) a +" + pieces(true, 4) + " b";
        return lead + "undef " + macroName();
      case 2: return lead + "undef " + macroName() + tail();
      case 3:
      case 4:
        if (elseSeen_.size() == 17) break;
        elseSeen_.push_back(false);
        if (pick(2)) return lead + (pick(2) ? "ifdef " : "ifndef ") + macroName() + tail();
        return lead + "if " + pieces(false, 4) + tail();
      case 5:
        if (elseSeen_.empty() || elseSeen_.back()) break;
        return lead + "elif " + pieces(false, 4);
      case 6:
        if (elseSeen_.empty() || elseSeen_.back()) break;
        elseSeen_.back() = true;
        return lead + "else" + tail();
      default: break;
    }
    if (elseSeen_.empty()) return lead + "define " + newMacro("M") + " 1";
    elseSeen_.pop_back();
    return lead + "endif" + tail();
  }

  std::string line() {
    if (pick(3) == 0 && macros_ < 150) return directive();
    return pieces(false, 8) + tail();
  }
};

TEST(LineCount, OutputKeepsEveryLineFeed) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SourceGenerator generator(seed);
    std::string source = generator.source(1 + static_cast<int>(seed % 40));
    auto pp = std::make_unique<Preprocessor>();
    pp->fileName = "gen.vesk";
    ASSERT_TRUE(preprocess(*pp, source.data(), source.size())) << "seed " << seed << ":\n"
                                                               << source;
    EXPECT_EQ(std::count(pp->output.begin(), pp->output.end(), '\n'),
              std::count(source.begin(), source.end(), '\n'))
        << "seed " << seed << ":\n"
        << source << "\n=>\n"
        << pp->output;
  }
}

// The exception: an argument holding a continued line appears once per use.
TEST(LineCount, ContinuedArgumentMayAddLineFeeds) {
  std::string source = "#define D(a) a a a\nD(x\\\ny)\n";
  auto pp = std::make_unique<Preprocessor>();
  ASSERT_TRUE(preprocess(*pp, source.data(), source.size()));
  EXPECT_EQ(pp->output, "\nx\ny x\ny x\ny\n");
}

}  // namespace
