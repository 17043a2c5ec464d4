// veskrun's readers in process: the declarations found in preprocessed vesk
// text, the refusals, the names shown for gforth's file names, and the
// messages made of run records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "name_clash.h"
#include "run_record.h"
#include "vesk_declarations.h"

namespace {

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

  std::vector<std::string> host = hostNameClashes({{"w.fs", 1, "depth"},
                                                   {"w.fs", 2, "r>"},
                                                   {"w.fs", 3, "Show"},
                                                   {"w.fs", 4, "007"},
                                                   {"w.fs", 0, "SWAP"},
                                                   {"w.fs", 5, "main"}});
  ASSERT_EQ(host.size(), 4u);
  EXPECT_NE(host[0].find("w.fs:2: the host word 'r>' would replace the Forth word R>"), std::string::npos);
  EXPECT_NE(host[1].find("w.fs:3: the host word 'Show' would never be called"), std::string::npos);
  EXPECT_NE(host[2].find("w.fs:4: the host word '007' would replace the number 007"), std::string::npos);
  EXPECT_NE(host[3].find("w.fs: the host word 'SWAP' would replace the Forth word SWAP"), std::string::npos);

  // runner.fs is given every relied-on word and SHOW.
  std::string refused = " " + refusedHostNames() + " ";
  for (const char* word : {"DUP", "ROLL", "2DROP", "R>", "^", ":", "/*", "SHOW"})
    EXPECT_NE(refused.find(std::string(" ") + word + " "), std::string::npos) << word;
}

TEST(ShownNames, HostFilesByTheirGivenNamesAndFoldersByTheirRealPaths) {
  ShownNames names;
  names.addFile("/abs/w.fs", "w.fs");
  names.addFile("/dev/fd/5/deep/x.fs", "../long/deep/x.fs");
  names.addFolder("/dev/fd/5/", "/very/long/");
  names.addFile("/odd/a\nb.fs", "a\nb.fs");
  EXPECT_EQ(names.show("/abs/w.fs"), "w.fs");
  EXPECT_EQ(names.show("/dev/fd/5/deep/x.fs"), "../long/deep/x.fs");
  EXPECT_EQ(names.show("/dev/fd/5/deep/inner.fs"), "/very/long/deep/inner.fs");
  EXPECT_EQ(names.show("/odd/a?b.fs"), "a\nb.fs");  // as the record writes it
  EXPECT_EQ(names.show("/elsewhere.fs"), "/elsewhere.fs");
  EXPECT_EQ(names.rank("/dev/fd/5/deep/x.fs"), 1u);
  EXPECT_EQ(names.rank("/elsewhere.fs"), 3u);
}

TEST(RunRecord, MessagesNameTheVeskWordAndLine) {
  std::vector<VeskDeclaration> words = scanDeclarations("void main() { }\n\nint fact(I n, R r) { }\n");
  ShownNames names;
  names.addFile("/abs/w.fs", "w.fs");
  names.addFile("/abs/v.fs", "v.fs");
  struct Case {
    const char* record;
    int status;
    const char* message;
  } cases[] = {
      {"done\n", 0, ""},
      {"failure run\ncode -10\ntext Division by zero\nword fact\ndepth 3\ndone\n", 2,
       "p.vesk:3: in word 'fact': division by zero\n"},
      // What happened is told by the code and the cause, not the text.
      {"failure run\ncode -2051\ncause limit\ntext anything\nword fact\ndepth 9\ndone\n", 2,
       "p.vesk:3: recursion deeper than 9 calls in word 'fact'\n"},
      {"failure run\ncode -2051\ntext recursion deeper than the limit\nword fact\ndepth 9\ndone\n", 2,
       "p.vesk:3: in word 'fact': recursion deeper than the limit\n"},
      {"failure run\ncode -3\ntext Stack overflow\nword fact\ndepth 70\ndone\n", 2,
       "p.vesk:3: in word 'fact': stack overflow at a depth of 70 calls\n"},
      {"failure run\ncode -5\ntext Pila de retorno llena\nword fact\ndepth 70\ndone\n", 2,
       "p.vesk:3: in word 'fact': pila de retorno llena at a depth of 70 calls\n"},
      {"failure run\ncode -9\ntext stack overflow\nword fact\ndepth 70\ndone\n", 2,
       "p.vesk:3: in word 'fact': stack overflow\n"},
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
      // Refused host words: one line each, in the order of the files and
      // their lines.
      {"clash-file /abs/v.fs\nclash-line 4\nclash-name DUP\nclash-file /abs/w.fs\nclash-line 9\n"
       "clash-name 12\nclash-file /abs/w.fs\nclash-line 3\nclash-name show\nfailure clash\ndone\n",
       1,
       "w.fs:3: the host word 'show' would never be called: the built-in show comes first\n"
       "w.fs:9: the host word '12' would replace the number 12 in the compiled program; choose "
       "another name\n"
       "v.fs:4: the host word 'DUP' would replace the Forth word DUP, which the compiled program uses "
       "(Forth ignores letter case); choose another name\n"},
  };
  for (const Case& c : cases) {
    RunRecord record = parseRunRecord(c.record);
    EXPECT_TRUE(recordComplete(record));
    RunVerdict verdict = judgeRun(record, "p.vesk", words, names);
    EXPECT_EQ(verdict.status, c.status) << c.record;
    EXPECT_EQ(verdict.message, c.message) << c.record;
  }
  for (const char* pipe : {"failure run\ncode -2049\ncause pipe\ntext Write to broken pipe\ndone\n",
                           "failure output\ncode -544\ncause pipe\ndone\n"}) {
    RunVerdict verdict = judgeRun(parseRunRecord(pipe), "p.vesk", words, names);
    EXPECT_EQ(verdict.endSignal, kSignalBrokenPipe) << pipe;
    EXPECT_EQ(verdict.status, 141) << pipe;
    EXPECT_EQ(verdict.message, "") << pipe;
  }
  RunVerdict interrupted =
      judgeRun(parseRunRecord("failure load-host\ncode -28\ncause interrupt\ndone\n"), "p.vesk", words, names);
  EXPECT_EQ(interrupted.endSignal, kSignalInterrupt);
  EXPECT_EQ(interrupted.status, 130);
  EXPECT_EQ(interrupted.message, "");
  EXPECT_FALSE(recordComplete(parseRunRecord("failure run\ncode -10\n")));
  EXPECT_EQ(parseRunRecord("a 1\na 2\nb\n").field("a"), "1");
  EXPECT_EQ(parseRunRecord("a 1\na 2\nb\n").field("b"), "");
}

}  // namespace
