// The driver: command-line rules (in process, through parseCompileOptions,
// and end to end), reading the source as text with its 60000-character
// limit, and lexer diagnostics for characters that need care in a message.
// The conventions every tool shares are in tool_conventions_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "compile_options.h"
#include "preprocessor.h"
#include "tool_run.h"

namespace {

struct OptionsCase {
  std::vector<const char*> args;
  bool preprocessOnly, xmlOutput, optimize, hintComments;
  std::optional<std::string> inputPath;
};

TEST(CompileOptions, ArgumentRules) {
  const OptionsCase cases[] = {
      {{}, false, false, true, false, std::nullopt},
      {{"p.vesk"}, false, false, true, false, "p.vesk"},
      {{"/Od", "/O1", "p.vesk"}, false, false, true, false, "p.vesk"},
      {{"/O1", "/Od", "p.vesk"}, false, false, false, false, "p.vesk"},
      {{"/E", "/XML", "/Xic", "p.vesk"}, true, true, true, true, "p.vesk"},
      {{"/xml", "p.vesk"}, false, false, true, false, "p.vesk"},
      {{"p.vesk", "/xml"}, false, false, true, false, "/xml"},
      {{"/E1", "/Foo", "/o1"}, false, false, true, false, "/o1"},
      {{"a.vesk", "/O1", "b.vesk"}, false, false, true, false, "b.vesk"},
  };
  for (const OptionsCase& c : cases) {
    std::vector<const char*> argv{"veskc"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto pp = std::make_unique<Preprocessor>();
    CompileOptions options = parseCompileOptions(static_cast<int>(argv.size()), argv.data(), *pp);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(options.preprocessOnly, c.preprocessOnly);
    EXPECT_EQ(options.xmlOutput, c.xmlOutput);
    EXPECT_EQ(options.optimize, c.optimize);
    EXPECT_EQ(options.hintComments, c.hintComments);
    EXPECT_EQ(options.inputPath, c.inputPath);
    EXPECT_EQ(pp->macroCount, 0);
  }
}

TEST(CompileOptions, DefinitionsEnterTheMacroTableInOrderUnchecked) {
  const char* argv[] = {"veskc", "/DN=3", "/DN", "/DA=B=C", "/D=5", "/D", "/DX=A(", "p.vesk"};
  auto pp = std::make_unique<Preprocessor>();
  CompileOptions options = parseCompileOptions(8, argv, *pp);
  EXPECT_EQ(options.inputPath, "p.vesk");
  const std::pair<std::string, std::string> expected[] = {{"N", "3"}, {"N", ""}, {"A", "B=C"},
                                                          {"", "5"},  {"", ""},  {"X", "A("}};
  ASSERT_EQ(pp->macroCount, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pp->macros[i].name, expected[i].first);
    EXPECT_EQ(pp->macros[i].body, expected[i].second);
    EXPECT_EQ(pp->macros[i].paramCount, 0);
  }
}

TEST(CompileOptions, DefinitionsBeyondAFullTableAreDropped) {
  std::vector<std::string> defs;
  for (int i = 0; i < kMaxMacros + 2; ++i) defs.push_back("/DM" + std::to_string(i));
  std::vector<const char*> argv{"veskc"};
  for (const std::string& d : defs) argv.push_back(d.c_str());
  auto pp = std::make_unique<Preprocessor>();
  parseCompileOptions(static_cast<int>(argv.size()), argv.data(), *pp);
  EXPECT_EQ(pp->macroCount, kMaxMacros);
  EXPECT_EQ(pp->macros[kMaxMacros - 1].name, "M198");
}

const std::string kExists = "Require a input.vesk exists.\n";

// The Forth text of a program without definitions: only the header, whose
// title is the input path padded to 48 characters.
std::string headerOnly(const std::string& title) {
  std::string padded = title + std::string(title.size() < 48 ? 48 - title.size() : 0, ' ');
  return "// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--\n"
         "// |                                                  \n"
         "// *  " +
         padded +
         "\n"
         "// |                                                  \n"
         "// *                              ... by Tarnwick r3\n\n";
}

TEST(VeskcRun, UsageWithoutArguments) {
  ToolResult r = runTool("veskc", {});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Usage: veskc [ options ] input.vesk\n\n/D<name>=<text> define macro\n/E preprocess to "
            "stdout\n/XML generate complied code tree to stdout\n/Od no optimize\n/O1 enable "
            "optimize\n/Xic enable comments of code generation hint\n");
}

struct RunCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out, err;
};

// prog.vesk holds one declaration and a directory "dir" exists. A program of
// declarations only compiles to the Forth header alone.
TEST(VeskcRun, InputPathRules) {
  TempDir dir;
  writeFile(dir / "prog.vesk", "extern void x(I a);\n");
  std::filesystem::create_directory(dir / "dir");
  const RunCase cases[] = {
      {{"/O1"}, 1, "", "Require a input.vesk specified.\n"},
      {{"/DA=1", "/E"}, 1, "", "Require a input.vesk specified.\n"},
      {{"/xml", "prog.vesk"}, 0, headerOnly("prog.vesk"), ""},
      {{"prog.vesk", "/xml"}, 1, "", kExists},
      {{"missing.vesk"}, 1, "", kExists},
      {{"missing.vesk", "prog.vesk"}, 0, headerOnly("prog.vesk"), ""},
      {{"prog.vesk", "missing.vesk"}, 1, "", kExists},
      {{"dir"}, 1, "", kExists},
      {{"/E", "/XML", "prog.vesk"}, 0, "extern void x(I a);\n\n", ""},
      {{"/E1", "prog.vesk"}, 0, headerOnly("prog.vesk"), ""},
      {{"/E", "prog.vesk", "/E1"}, 1, "", kExists},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolResult r = runTool("veskc", c.args, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// The source's name goes into the header's comment line with every control
// character and DEL written as "?", so a name never adds a line of code.
TEST(VeskcRun, ControlCharactersInTheNameAreQuestionMarks) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: Windows file names cannot hold control characters";
#endif
  TempDir dir;
  const std::string name = "p\ns\" touch X\" system\r\x7f\t.vesk";
  writeFile(dir / name, "extern void x(I a);\n");
  ToolResult r = runTool("veskc", {name}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, headerOnly("p?s\" touch X\" system???.vesk"));
  EXPECT_EQ(r.err, "");
}

struct SourceCase {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  int exitCode;
  std::string out, err;
};

std::string spaces(size_t n) { return std::string(n, ' '); }

const std::string kTooLong = "Require a input.vesk of at most 60000 characters.\n";

// Sources as raw bytes: carriage returns, the 60000-character limit (counted
// after each CR LF pair has become one line feed; a longer source is refused
// whole), bytes that are not text.
TEST(VeskcRun, SourceReadAsText) {
  const std::string dollar = "p.vesk(1) : error C002: Invalid character '$'\n";
  const SourceCase cases[] = {
      {"crlf", "a\r\nb\r\n", {"/E"}, 0, "a\nb\n\n", ""},
      {"lone cr", "a\rb", {"/E"}, 0, "a\rb\n", ""},
      {"crlf continuation", "a\\\r\nb", {"/E"}, 0, "a\nb\n", ""},
      {"raw bytes", std::string("x\xE9\0y", 4), {"/E"}, 0, std::string("x\xE9\0y\n", 5), ""},
      {"last character read", spaces(59999) + "$", {}, 1, "", dollar},
      {"one character too many", spaces(60000) + "$", {}, 1, "", kTooLong},
      {"too long for /E", spaces(60001), {"/E"}, 1, "", kTooLong},
      {"crlf counts once",
       spaces(59998) + "\r\n$",
       {},
       1,
       "",
       "p.vesk(2) : error C002: Invalid character '$'\n"},
      {"crlf ends the limit", spaces(59999) + "\r\n", {}, 0, headerOnly("p.vesk"), ""},
      {"crlf past the limit", spaces(59999) + "\r\n$", {}, 1, "", kTooLong},
      {"lone cr past the limit", spaces(60000) + "\r", {}, 1, "", kTooLong},
      {"cr is no line", "\r\r\n\r$", {}, 1, "", "p.vesk(2) : error C002: Invalid character '$'\n"},
      {"byte above 127", "x \xE9", {}, 1, "", "p.vesk(1) : error C002: Invalid character '\xE9'\n"},
      // The message inserts its text as a C string, so a zero byte shows as nothing.
      {"zero byte",
       std::string("x\0", 2),
       {},
       1,
       "",
       "p.vesk(1) : error C002: Invalid character ''\n"},
      {"compiles cleanly", "extern void f(I a, O b);\n", {}, 0, headerOnly("p.vesk"), ""},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "p.vesk", c.source);
    std::vector<std::string> args = c.options;
    args.push_back("p.vesk");
    ToolResult r = runTool("veskc", args, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A prefix operator over a call of a word without result passes the parser
// and stops the generator: its diagnostic names line -1, and the Forth text
// written before it stays on standard output.
TEST(VeskcRun, GeneratorErrorKeepsTheTextWrittenBefore) {
  TempDir dir;
  writeFile(dir / "p.vesk",
            "extern void show(I x);\nvoid ok() { show(1); }\nvoid m(I a) { a = -show(a); }\n"
            "void later() { }\n");
  ToolResult r = runTool("veskc", {"p.vesk"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, headerOnly("p.vesk") + ": ok \n1 show \n; \n\n: m \n0 OVER show ");
  EXPECT_EQ(r.err, "p.vesk(-1) : error C048: Internal error X2\n");
}

TEST(VeskcRun, DiagnosticNamesTheInputPathAsGiven) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  writeFile(dir / "sub/p%s.vesk", "\n#endif\n");
  ToolResult r = runTool("veskc", {"./sub//p%s.vesk"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "./sub//p%s.vesk(2) : error C072: Unmatch #endif found.\n");
}

}  // namespace
