// tilegen: converts an image into a picture file with the image at the
// top-left of the stored width.
#include "tilegen_main.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "tilegen";
constexpr std::string_view kUsage =
    "Usage: tilegen <new picture.bin> <your BMP/RLE/.../...> <mspaint.pal>\n\n"
    "Press ENTER to exit...\n";

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  return finishStandardOutput(kName, runTilegen(argc, argv, kUsage, PicturePlacement::TopLeft));
}
