// tiledump: writes a picture file as a 16-colour bitmap (BMP, or PNG when the
// output name ends in ".png") with the colours of a palette file, so that
// tilegen rebuilds the picture from it.
//
//   tiledump <picture.bin> <mspaint.pal> <out.bmp>
#include "tiledump_run.h"
#include "tool_frame.h"

int main(int argc, char** argv) {
  if (auto status = startTool(argc, argv, "tiledump", kTiledumpUsage)) return *status;
  return finishStandardOutput("tiledump", runTiledump(argc, argv));
}
