// stencilgen: cuts a mask out of a whole image, placed at the top-left.
#include "mask_generator.h"

int main(int argc, char** argv) {
  // Unlike stencilgen2 and stencilgen3, this main calls neither startTool nor
  // finishStandardOutput. It passes the tool kind, the usage text and the raw arguments to
  // runMaskGenerator and returns that result as the exit status.
  return runMaskGenerator(MaskTool::Stencilgen,
                          "Usage:stencilgen ... \n"
                          "            <your mask.bin> \n"
                          "            <add/new> \n"
                          "            <your BMP/.../.../etc image file> \n"
                          "            <mspaint.pal to detect mask> \n"
                          "            <0 ... 255> \n"
                          "            <srcX> \n"
                          "            <srcY> \n"
                          "            <destX> \n"
                          "            <destY> \n"
                          "\n"
                          "Press ENTER to exit...",
                          argc, argv);
}
