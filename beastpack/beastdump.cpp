// beastdump: writes the pictures of an alternate monster graphics file as
// 16-colour bitmaps and a definition file from which beastpack rebuilds it.
//
//   beastdump <amg.bin> <prefix> [mspaint.pal]
#include "beastdump_run.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (auto status = startTool(argc, argv, "beastdump", kBeastdumpUsage)) return *status;
  return finishStandardOutput("beastdump", runBeastdump(argc, argv));
}
