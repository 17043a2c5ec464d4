// The conventions at the edges of a run as they hold on Windows, checked on
// the real programs under wine: --help and --version, the usage text with no
// console on standard input (NUL is a character device, yet no wait), and
// standard output in binary mode (every "\n" one byte, no CR added).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const std::vector<std::string> kTools = {
    "stencilgen", "stencilgen2", "stencilgen3", "stencildump", "tilegen", "tilegen2",
    "tiledump",   "beastpack",   "beastdump",   "schemegen",   "schemedump", "veskc"};

TEST(WindowsConventions, VersionHelpAndUsageWithoutAConsole) {
  for (const std::string& tool : kTools) {
    SCOPED_TRACE(tool);
    ToolResult version = runTool(tool, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, tool + " (Tarnwick) 1.0.0\n");
    ToolResult help = runTool(tool, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    EXPECT_EQ(help.out.find("Press ENTER"), std::string::npos);
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out.back(), '\n');
    // Standard input is NUL: the run ends at once rather than wait for ENTER.
    if (tool == "veskc") continue;  // veskc compiles standard input instead
    ToolResult usage = runTool(tool, {});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_NE(usage.err.find("Press ENTER"), std::string::npos) << usage.err;
    EXPECT_EQ(usage.err.find('\r'), std::string::npos);
  }
}

TEST(WindowsConventions, StandardOutputIsBinary) {
  // The Forth text of the quick start's program through standard output:
  // LF only.
  ToolResult run = runTool("veskc", {std::string(TARNWICK_SOURCE_DIR) + "/examples/hello.vesk"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find('\n'), std::string::npos);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

}  // namespace
