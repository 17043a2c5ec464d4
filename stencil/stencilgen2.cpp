// stencilgen2: cuts a mask out of a rectangle of an image.
#include "mask_generator.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "stencilgen2";
// The usage text gives the arguments in order: the mask file, add or new, the image, the palette,
// a number from 0 to 255, the source rectangle, then the destination.
constexpr std::string_view kUsage =
    "Usage:stencilgen2 ... \n"
    "            <your mask.bin> \n"
    "            <add/new> \n"
    "            <your BMP/.../.../etc image file> \n"
    "            <mspaint.pal to detect mask> \n"
    "            <0 ... 255> \n"
    "            <srcX> \n"
    "            <srcY> \n"
    "            <srcWidth> \n"
    "            <srcHeight> \n"
    "            <destX> \n"
    "            <destY> \n"
    "\n"
    "Press ENTER to exit...";

}  // namespace

int main(int argc, char** argv) {
  // When startTool returns a value, the run ends with that status and the generator never runs.
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  return finishStandardOutput(kName, runMaskGenerator(MaskTool::Stencilgen2, kUsage, argc, argv));
}
