// tilegen2: converts an image into a top-middle oriented picture file: the
// image is shifted right by half the blank columns of the stored width.
#include "tilegen_main.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "tilegen2";
constexpr std::string_view kUsage =
    "Usage: tilegen2 <new picture.bin> <your BMP/RLE/.../...> <mspaint.pal>\n\n"
    "* tilegen can generate a top-left oriented pic from full bitmap\n"
    "* tilegen2 can generate a top-middle oriented pic from full bitmap\n\n"
    "Press ENTER to exit...\n";

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  return finishStandardOutput(kName, runTilegen(argc, argv, kUsage, PicturePlacement::TopMiddle));
}
