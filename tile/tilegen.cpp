// tilegen: converts an image into a picture file with the image at the
// top-left of the stored width.
#include "tilegen_main.h"

int main(int argc, char** argv) {
  return runTilegen(argc, argv,
                    "Usage: tilegen <new picture.bin> <your BMP/RLE/.../...> <mspaint.pal>\n\n"
                    "Press ENTER to exit...\n",
                    PicturePlacement::TopLeft);
}
