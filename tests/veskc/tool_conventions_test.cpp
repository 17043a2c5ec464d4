// The conventions veskc shares with every tool, end to end with the real
// executable: --help and --version, and the options taken in front of the
// compiler's arguments. What needs POSIX (terminals, pipes, /dev/full, a
// full disk) is in tool_conventions_posix_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_frame.h"
#include "tool_run.h"

namespace {

const std::string kUsage =
    "Usage: veskc [ options ] input.vesk\n\n/D<name>=<text> define macro\n/E preprocess to "
    "stdout\n/XML generate complied code tree to stdout\n/Od no optimize\n/O1 enable "
    "optimize\n/Xic enable comments of code generation hint\n";

TEST(ToolConventions, HelpAndVersionAsTheOnlyArgument) {
  TempDir dir;
  ToolResult help = runTool("veskc", {"--help"}, dir.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, kUsage);
  EXPECT_EQ(help.err, "");

  ToolResult version = runTool("veskc", {"--version"}, dir.path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "veskc (Tarnwick) " + std::string(tarnwickVersion()) + "\n");
  EXPECT_EQ(version.err, "");

  // Beside other arguments they are input paths, as any unknown argument is.
  writeFile(dir / "p.vesk", "extern void x(I a);\n");
  ToolResult withInput = runTool("veskc", {"--help", "/E", "p.vesk"}, dir.path());
  EXPECT_EQ(withInput.exitCode, 0);
  EXPECT_EQ(withInput.out, "extern void x(I a);\n\n");
  ToolResult asInput = runTool("veskc", {"/E", "--version"}, dir.path());
  EXPECT_EQ(asInput.exitCode, 1);
  EXPECT_EQ(asInput.err, "Require a input.vesk exists.\n");
}

// In front of the compiler's arguments `--verbose` and `--` are options; every
// other argument (an unknown `--x` too) is read as before, the last input
// path winning, so no command line without them changes.
TEST(ToolConventions, OnlyVerboseAndTheEndOfOptionsAreTakenInFront) {
  TempDir dir;
  writeFile(dir / "p.vesk", "extern void x(I a);\n");
  writeFile(dir / "--odd.vesk", "extern void y(I a);\n");
  ToolResult verbose = runTool("veskc", {"--verbose", "/E", "p.vesk"}, dir.path());
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_EQ(verbose.out, "extern void x(I a);\n\n");
  ToolResult ended = runTool("veskc", {"--", "/E", "--odd.vesk"}, dir.path());
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.out, "extern void y(I a);\n\n");
  ToolResult unknown = runTool("veskc", {"--bogus", "/E", "p.vesk"}, dir.path());
  EXPECT_EQ(unknown.exitCode, 0) << "an unknown --x is an input path, overridden by p.vesk";
  EXPECT_EQ(unknown.out, "extern void x(I a);\n\n");
  ToolResult alone = runTool("veskc", {"--verbose"}, dir.path());
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.err, "Require a input.vesk exists.\n");
}

}  // namespace
