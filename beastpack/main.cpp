// beastpack: packs the pictures of one monster, named in a definition file,
// into an alternate monster graphics file.
//
//   beastpack <output amg.bin> <input amg.ini>
#include "failures.h"
#include "monster_build.h"

int main(int argc, char** argv) {
  if (argc < 3) return showBeastpackUsage();
  try {
    return buildMonsterGraphics(argv[1], argv[2]);
  } catch (...) {
    return reportFailure(currentFailureText());
  }
}
