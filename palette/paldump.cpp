// paldump: prints the 16 colours of a RIFF palette, one "#rrggbb" line per
// entry (or a GIMP palette with --gpl), and writes a swatch picture on
// request.
//
//   paldump [--gpl] <in.pal> [swatch.png]
#include "paldump_run.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (auto status = startTool(argc, argv, "paldump", kPaldumpUsage, kPaldumpOptions))
    return *status;
  return finishStandardOutput("paldump", runPaldump(argc, argv));
}
