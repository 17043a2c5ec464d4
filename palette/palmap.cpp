// palmap: turns any image the suite reads into a 16-colour picture whose
// pixel values are the palette indices tilegen would give, for beastpack and
// the paint programs.
//
//   palmap [--diff FILE] <image> <palette.pal> <out.bmp|out.png>
#include "palmap_run.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (auto status = startTool(argc, argv, "palmap", kPalmapUsage, kPalmapOptions)) return *status;
  return finishStandardOutput("palmap", runPalmap(argc, argv));
}
