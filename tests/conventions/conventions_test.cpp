// The conventions the fourteen graphics tools share at the edges of a run,
// checked on the real programs on every system: options in front of the
// positional arguments, names behind `--`, and inputs read up to their
// reader's cap and refused one step beyond it with the message of an
// unreadable file. What needs POSIX (pipes and terminals on standard input,
// /dev/full, FIFOs, /dev/stdin, /dev/zero) is in conventions_posix_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "convention_fixtures.h"
#include "tool_run.h"

namespace {

class ToolOptions : public testing::TestWithParam<Tool> {
 protected:
  Fixtures f;
};

std::string usageOf(const std::string& tool, const TempDir& dir) {
  return runTool(tool, {}, dir.path()).err;
}

// Options stand in front of the positional arguments: `--verbose` and `--`
// leave standard output as the run without them prints it, `--help` is
// answered wherever it stands among them, and an unknown option gives the
// usage text and exit status 1 without touching a file.
TEST_P(ToolOptions, InFrontOfThePositionalArguments) {
  const Tool& t = GetParam();
  ToolResult plain = runTool(t.name, t.goodArgs, f.dir.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;

  auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), t.goodArgs.begin(), t.goodArgs.end());
    return runTool(t.name, options, f.dir.path());
  };
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--"}, std::vector<std::string>{"--verbose"},
        std::vector<std::string>{"--verbose", "--"}}) {
    ToolResult o = with(options);
    EXPECT_EQ(o.exitCode, 0) << options[0] << ": " << o.err;
    EXPECT_EQ(o.out, plain.out) << options[0];
  }

  ToolResult help = with({"--verbose", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.find("Press ENTER"), std::string::npos);
  EXPECT_NE(help.out, "");

  const std::string usage = usageOf(t.name, f.dir);
  const std::vector<std::string> before = f.dir.list();
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--verbose", "--Verbose"},
        std::vector<std::string>{"---"}}) {
    ToolResult o = with(options);
    EXPECT_EQ(o.exitCode, 1) << options.back();
    EXPECT_EQ(o.err, usage) << options.back();
    EXPECT_EQ(o.out, "") << options.back();
  }
  EXPECT_EQ(f.dir.list(), before) << "an unknown option touches no file";
}

// Behind `--` a name that begins with dashes is a file like any other; without
// it the name is an unknown option. beastpack's --depfile needs its value.
TEST(OptionEnd, NamesBeginningWithDashesAreFilesBehindIt) {
  Fixtures f;
  ToolResult named = runTool("tilegen", {"--", "--odd.pic", "img.bmp", "pal.pal"}, f.dir.path());
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.out, "OK\n");
  ToolResult plain = runTool("tilegen", {"plain.pic", "img.bmp", "pal.pal"}, f.dir.path());
  ASSERT_EQ(plain.exitCode, 0);
  EXPECT_EQ(readFile(f.dir / "--odd.pic"), readFile(f.dir / "plain.pic"));

  ToolResult unknown = runTool("tilegen", {"--odd.pic", "img.bmp", "pal.pal"}, f.dir.path());
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, usageOf("tilegen", f.dir));

  ToolResult noValue = runTool("beastpack", {"--depfile"}, f.dir.path());
  EXPECT_EQ(noValue.exitCode, 1);
  EXPECT_EQ(noValue.err, usageOf("beastpack", f.dir));
}

INSTANTIATE_TEST_SUITE_P(GraphicsTools, ToolOptions, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) {
                           return std::string(info.param.name);
                         });

class CappedInputs : public testing::TestWithParam<CappedInput> {
 protected:
  Fixtures f;
};

TEST_P(CappedInputs, AreReadUpToTheCapAndRefusedBeyondIt) {
  const CappedInput& c = GetParam();
  auto argsFor = [&](const std::string& name) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = name;
    writeFile(f.dir / "capped.ini", "[ALTMONGRAPH]\ntitle=capped\nfront=" + name + "\n");
    return args;
  };
  // A definition file may end in blanks; the other inputs in unused bytes.
  const bool text = std::string(c.fixture) == "amg.ini";
  auto padded = [&](size_t size) {
    std::string path = f.dir / ("padded-" + std::to_string(size));
    Bytes bytes = readFile(f.dir / c.fixture);
    writeFile(path, bytes);
    if (text) {
      bytes.resize(size, ' ');
      writeFile(path, bytes);
    } else {
      std::filesystem::resize_file(path, size);
    }
    return path;
  };

  const size_t fixtureSize = readFile(f.dir / c.fixture).size();
  ASSERT_LE(fixtureSize, c.cap);
  const size_t largest = fixtureSize + (c.cap - fixtureSize) / c.step * c.step;

  ToolResult atCap = runTool(c.tool, argsFor(padded(largest)), f.dir.path());
  EXPECT_EQ(atCap.exitCode, 0) << "the largest input within the cap is read: " << atCap.err;

  const std::string name = padded(largest + c.step);
  ToolResult over = runTool(c.tool, argsFor(name), f.dir.path());
  EXPECT_EQ(over.exitCode, 1) << name;
  EXPECT_EQ(over.out, c.refusedOut) << name;
  EXPECT_EQ(over.err, c.refusedErr) << name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, CappedInputs, testing::ValuesIn(kCappedInputs),
                         [](const testing::TestParamInfo<CappedInput>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
