// stencilgen2: cuts a mask out of a rectangle of an image.
#include "mask_generator.h"

int main(int argc, char** argv) {
  return runMaskGenerator(MaskTool::Stencilgen2,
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
                          "Press ENTER to exit...",
                          argc, argv);
}
