// make_seeds OUTDIR: writes the seed corpus of every fuzz target into
// OUTDIR/<target>/, one file per seed, replacing what is there.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "seed_corpus.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTDIR\n");
    return 1;
  }
  // Pairs each target's directory name with the function that builds its seeds; a new fuzz target
  // gets its seeds written only once it has an entry here.
  const std::pair<const char*, SeedList (*)()> targets[] = {
      {"mask_file", maskFileSeeds},  {"skin_file", skinFileSeeds},
      {"palette", paletteSeeds},     {"bmp", bmpSeeds},
      {"image", imageSeeds},         {"ini", iniSeeds},
      {"veskc", veskcSeeds},         {"tiledump", tiledumpSeeds},
      {"beastdump", beastdumpSeeds},  {"veskrun_scan", veskrunScanSeeds},
      {"editor_palette", editorPaletteSeeds},
  };
  for (const auto& [name, make] : targets) {
    fs::path dir = fs::path(argv[1]) / name;
    // Emptying the directory first keeps seeds that a list no longer makes from surviving earlier
    // runs.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Seed& seed : make()) {
      // Binary mode writes the bytes unchanged, so the CR LF and NUL seeds stay exact wherever
      // text mode would translate line ends.
      std::ofstream out(dir / seed.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                static_cast<std::streamsize>(seed.bytes.size()));
      // A failed open also shows up here; the first failure ends the run with status 1, and
      // directories already written stay in place.
      if (!out) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", (dir / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
