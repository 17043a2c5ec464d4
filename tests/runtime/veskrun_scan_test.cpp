// veskrun's readers in process: the definitions found in host files (and the
// names hidden in comments and strings), the declarations found in
// preprocessed vesk text, the refusals, and the messages made of run records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forth_definitions.h"
#include "name_clash.h"
#include "run_record.h"
#include "vesk_declarations.h"

namespace {

std::string listed(const std::vector<ForthDefinition>& definitions) {
  std::string text;
  for (const ForthDefinition& d : definitions) text += d.name + "@" + std::to_string(d.line) + " ";
  return text;
}

TEST(ForthDefinitions, FindsDefiningWordsAndSkipsCommentsAndStrings) {
  struct Case {
    const char* text;
    const char* found;
  } cases[] = {
      {": a 1 ;\n: b 2 ;", "a@1 b@2 "},
      {"CREATE t 1 , VARIABLE v\n2variable w constant k Value x DEFER d", "t@1 v@1 w@2 k@2 x@2 d@2 "},
      {"\\ : no\n( : no ) : yes ;", "yes@2 "},
      {"// : no\n/* : no\n : no */ : yes ;", "yes@3 "},
      {": s .\" : no\" s\" : no\" abort\" : no\" ;", "s@1 "},
      {": p ['] : drop ' : drop [char] : drop postpone : ;", "p@1 "},
      {".( : no ) : yes ;", "yes@1 "},
      {"(\n\n: no )\n: yes", "yes@4 "},
      {":", ""},
      {"synonym new old alias twin buffer: buf", "new@1 twin@1 buf@1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(scanForthDefinitions(c.text)), c.found) << c.text;
}

TEST(VeskDeclarations, NamesLinesAndBodies) {
  std::vector<VeskDeclaration> words = scanDeclarations(
      "extern void show(I x);\nint f(I a, R r);\n\nint f(I a, R r) {\n  int g = 1;\n  { int h; }\n}\n"
      "void main() { show(f(1)); }\n");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].name, "show");
  EXPECT_FALSE(words[0].defined);
  EXPECT_EQ(words[0].line, 1);
  EXPECT_EQ(words[1].name, "f");
  EXPECT_TRUE(words[1].defined);
  EXPECT_EQ(words[1].line, 4);  // the definition, not the declaration
  EXPECT_EQ(words[2].name, "main");
  EXPECT_EQ(words[2].line, 8);
  EXPECT_EQ(findDeclaration(words, "F"), nullptr);  // vesk names keep their case
}

TEST(NameClash, RefusesReliedOnWordsInAnyCaseAndCasePairs) {
  std::vector<std::string> vesk = veskNameClashes(
      "p.vesk", scanDeclarations("void Over() { }\nvoid emit() { }\nvoid foo();\nvoid FOO() { }\n"));
  ASSERT_EQ(vesk.size(), 2u);
  EXPECT_EQ(vesk[0],
            "p.vesk:1: the word 'Over' would replace the Forth word OVER, which the compiled program "
            "uses (Forth ignores letter case); choose another name\n");
  EXPECT_EQ(vesk[1],
            "p.vesk:4: the word 'FOO' is the word 'foo' of line 3 to Forth, which ignores letter "
            "case; choose another name\n");

  std::vector<std::string> host =
      hostNameClashes("w.fs", scanForthDefinitions(": depth 1 ;\n: r> ;\n: Show ;\n: 007 ;\n: main ;"));
  ASSERT_EQ(host.size(), 3u);
  EXPECT_NE(host[0].find("w.fs:2: the host word 'r>' would replace the Forth word R>"), std::string::npos);
  EXPECT_NE(host[1].find("w.fs:3: the host word 'Show' would never be called"), std::string::npos);
  EXPECT_NE(host[2].find("w.fs:4: the host word '007' would replace the number 007"), std::string::npos);
}

TEST(RunRecord, MessagesNameTheVeskWordAndLine) {
  std::vector<VeskDeclaration> words = scanDeclarations("void main() { }\n\nint fact(I n, R r) { }\n");
  struct Case {
    const char* record;
    int status;
    const char* message;
  } cases[] = {
      {"done\n", 0, ""},
      {"failure run\ncode -10\ntext Division by zero\nword fact\ndepth 3\ndone\n", 2,
       "p.vesk:3: in word 'fact': division by zero\n"},
      {"failure run\ncode -2051\ntext recursion deeper than the limit\nword fact\ndepth 9\ndone\n", 2,
       "p.vesk:3: recursion deeper than 9 calls in word 'fact'\n"},
      {"failure run\ncode -3\ntext Stack overflow\nword fact\ndepth 70\ndone\n", 2,
       "p.vesk:3: in word 'fact': stack overflow at a depth of 70 calls\n"},
      {"failure run\ncode -2\ntext Table is Full\nword main\ndone\n", 2,
       "p.vesk:1: in word 'main': Table is Full\n"},
      {"failure run\ncode -77\nword gone\ndone\n", 2, "p.vesk: in word 'gone': Forth error -77\n"},
      {"failure load-program\ncode -13\ntext Undefined word\nword main\nlexeme beep\ndone\n", 2,
       "p.vesk:1: in word 'main': undefined word 'beep': no host file defines it\n"},
      {"failure load-host\ncode -13\nfile /abs/w.fs\nline 2\nlexeme foo\ndone\n", 2,
       "w.fs:2: undefined word 'foo'\n"},
      {"failure load-host\ncode -4\ntext Stack underflow\nfile /x.fs\nline 5\nlexeme drop\ndone\n", 2,
       "/x.fs:5: stack underflow at 'drop'\n"},
      {"failure stack\nleft 2\ndone\n", 2,
       "p.vesk:1: in word 'main': main left 2 values on the stack (a host word's stack effect "
       "differs from its declaration)\n"},
      {"failure stack\nleft -1\ndone\n", 2,
       "p.vesk:1: in word 'main': main took 1 more from the stack than it had (a host word's stack "
       "effect differs from its declaration)\n"},
      {"failure no-main\ndone\n", 2, "p.vesk: the program has no word main\n"},
      {"failure output\ncode -540\ndone\n", 2,
       "p.vesk: write error on standard output: no space left on device\n"},
  };
  for (const Case& c : cases) {
    RunRecord record = parseRunRecord(c.record);
    EXPECT_TRUE(recordComplete(record));
    RunVerdict verdict = judgeRun(record, "p.vesk", words, {{"/abs/w.fs", "w.fs"}});
    EXPECT_EQ(verdict.status, c.status) << c.record;
    EXPECT_EQ(verdict.message, c.message) << c.record;
  }
  RunVerdict pipe = judgeRun(parseRunRecord("failure run\ntext Write to broken pipe\ndone\n"), "p.vesk",
                             words, {});
  EXPECT_TRUE(pipe.brokenPipe);
  EXPECT_EQ(pipe.message, "");
  EXPECT_FALSE(recordComplete(parseRunRecord("failure run\ncode -10\n")));
}

}  // namespace
