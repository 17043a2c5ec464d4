// palgen: writes the RIFF palette every tool reads, from colours on the
// command line, an editor's palette file or an image.
//
//   palgen <new.pal> <#rrggbb>...    palgen <new.pal> <palette or image file>
#include "palgen_run.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (auto status = startTool(argc, argv, "palgen", kPalgenUsage)) return *status;
  return finishStandardOutput("palgen", runPalgen(argc, argv));
}
