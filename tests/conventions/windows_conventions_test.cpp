// The conventions at the edges of a run as they hold on Windows, checked on
// the real programs under wine: --help and --version, the usage text with no
// console on standard input (NUL is a character device, yet no wait), and
// standard output in binary mode (every "\n" one byte, no CR added), and an
// output written through standard output with no success line after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "tool_run.h"

namespace {

const std::vector<std::string> kTools = {
    "stencilgen", "stencilgen2", "stencilgen3", "stencildump", "tilegen", "tilegen2",
    "tiledump",   "beastpack",   "beastdump",   "schemegen",   "schemedump", "veskc",
    "palgen",     "paldump",     "palmap"};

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

// An output named /dev/stdout goes to standard output, and the stream then
// holds exactly the file: no "OK" or name line follows it.
TEST(WindowsConventions, OutputThroughStandardOutputHasNoSuccessLine) {
  TempDir dir;
  std::vector<uint8_t> indices(40 * 6);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 7);
  writeFile(dir / "img.bmp", makeIndexedBmp24(40, 6, indices, testPaletteColors()));
  writeFile(dir / "pal.pal", makeRiffPalette(testPaletteColors()));
  ToolResult named = runTool("tilegen", {"o.pic", "img.bmp", "pal.pal"}, dir.path());
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.out, "OK\n");
  const Bytes file = readFile(dir / "o.pic");
  ToolResult streamed = runTool("tilegen", {"/dev/stdout", "img.bmp", "pal.pal"}, dir.path());
  EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
  EXPECT_EQ(streamed.out, std::string(file.begin(), file.end()));
  EXPECT_EQ(streamed.err, "");
}

}  // namespace
