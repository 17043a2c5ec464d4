// The compiler's golden cases: each cases/NAME.vesk sits beside exactly one
// expected result, and the real veskc runs on it from inside cases/ (so
// diagnostics name "NAME.vesk"):
//   NAME.pp   standard output of /E, exit 0, nothing on standard error;
//   NAME.xml  standard output of /XML, exit 0, nothing on standard error;
//   NAME.fth  standard output (the Forth text), exit 0, nothing on standard error;
//   NAME.err  standard error, exit 1, nothing on standard output;
//   NAME.generr  standard error of a failure in the Forth generator, exit 1;
//             the Forth text written before it stays on standard output and
//             is not compared.
// NAME.opts, where present, holds options (one line, separated by blanks)
// that go before the mode option and the file name. Names start with the
// kind (err_NNN_ with the error code in three digits, fth_, pp_, xml_).
//
// Every case is its own CTest entry, veskc_case.NAME (tests/veskc/CMakeLists.txt),
// which runs this program with --gtest_filter=*/NAME. After a deliberate
// change of the output, regenerate_cases.sh beside this file rewrites the
// expected files; a new case starts as NAME.vesk with an empty expected file
// of its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tool_run.h"

namespace {

const std::string kCasesDir = TARNWICK_SOURCE_DIR "/tests/veskc/cases";

struct ResultKind {
  const char* extension;
  const char* modeOption;  // nullptr: none
  int exitCode;
  bool onStandardOutput;
  bool comparesOtherStream = true;
};

constexpr ResultKind kResultKinds[] = {
    {".pp", "/E", 0, true},
    {".xml", "/XML", 0, true},
    {".fth", nullptr, 0, true},
    {".err", nullptr, 1, false},
    {".generr", nullptr, 1, false, false},
};

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kCasesDir))
    if (entry.path().extension() == ".vesk") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string readText(const std::string& path) {
  Bytes bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> options(const std::string& name) {
  std::istringstream words(readText(kCasesDir + "/" + name + ".opts"));
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  return args;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesExpectedResult) {
  const std::string& name = GetParam();
  const ResultKind* kind = nullptr;
  for (const ResultKind& k : kResultKinds) {
    if (!fileExists(kCasesDir + "/" + name + k.extension)) continue;
    ASSERT_EQ(kind, nullptr) << name << " has more than one expected result";
    kind = &k;
  }
  ASSERT_NE(kind, nullptr) << name << " has no expected result";

  std::vector<std::string> args = options(name);
  if (kind->modeOption) args.push_back(kind->modeOption);
  args.push_back(name + ".vesk");
  ToolResult result = runTool("veskc", args, kCasesDir);

  std::string expected = readText(kCasesDir + "/" + name + kind->extension);
  EXPECT_EQ(result.exitCode, kind->exitCode);
  if (kind->onStandardOutput || kind->comparesOtherStream) {
    EXPECT_EQ(result.out, kind->onStandardOutput ? expected : "");
  }
  if (!kind->onStandardOutput || kind->comparesOtherStream) {
    EXPECT_EQ(result.err, kind->onStandardOutput ? "" : expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
