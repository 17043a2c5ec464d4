// stencilgen3: cuts a top-middle oriented mask out of a whole image.
#include "mask_generator.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "stencilgen3";
// Here a 0 or 1 takes the place of stencilgen2's source rectangle. After its own arguments, the
// text compares the three generators.
constexpr std::string_view kUsage =
    "Usage:stencilgen3 ... \n"
    "            <your mask.bin> \n"
    "            <add/new> \n"
    "            <your BMP/.../.../etc image file> \n"
    "            <mspaint.pal to detect mask> \n"
    "            <0 ... 255> \n"
    "            <0 or 1> \n"
    "            <destX> \n"
    "            <destY> \n"
    "\n"
    "* stencilgen can generate a top-left orient mask from full bitmap\n"
    "    with any src/dst. src and size are auto gen\n"
    "* stencilgen2 can generate a top-left orient mask from partial bitmap\n"
    "    with any src/dst/size.\n"
    "* stencilgen3 can generate a top-middle orient mask from full bitmap\n"
    "    with any dst. src and size are auto gen.\n"
    "\n"
    "Press ENTER to exit...";

}  // namespace

int main(int argc, char** argv) {
  // When startTool returns a value, the run ends with that status before runMaskGenerator is
  // called.
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  // The generator's status passes through finishStandardOutput, and its result becomes the exit
  // status.
  return finishStandardOutput(kName, runMaskGenerator(MaskTool::Stencilgen3, kUsage, argc, argv));
}
