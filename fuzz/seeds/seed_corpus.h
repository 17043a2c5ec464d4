// The seed corpora of the fuzz targets, made in memory: valid files of every
// kind each reader takes (and a few borderline ones), small enough that the
// fuzzer mutates them quickly. make_seeds writes them out as files.
#pragma once

#include <string>
#include <vector>

#include "tool_run.h"

struct Seed {
  std::string name;
  Bytes bytes;
};
using SeedList = std::vector<Seed>;

SeedList maskFileSeeds();
SeedList skinFileSeeds();
SeedList paletteSeeds();
SeedList bmpSeeds();
SeedList imageSeeds();
SeedList iniSeeds();
SeedList veskcSeeds();
SeedList tiledumpSeeds();
SeedList beastdumpSeeds();
SeedList veskrunScanSeeds();
SeedList editorPaletteSeeds();

Bytes textBytes(const std::string& text);
