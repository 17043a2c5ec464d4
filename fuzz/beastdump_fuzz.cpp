// Fuzz target: beastdump's reader of monster graphics files through a real
// file (the bounded read, every header field, size and offset, the group
// decoding), then what the tool makes of an accepted file. Whatever the reader
// accepts must be rebuilt byte for byte by beastpack's own file builder from
// the re-encoded pictures, its definition text must read back to the same
// colour key and numbers, and each bitmap must read back as its indices.
#include <algorithm>
#include <string>
#include <vector>

#include "bitmap4.h"
#include "bmp_reader.h"
#include "definition.h"
#include "definition_writer.h"
#include "fuzz_target.h"
#include "group_encoding.h"
#include "ini_file.h"
#include "memory_file.h"
#include "monster_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.assign(data, size);

  MonsterContents monster;
  if (!loadMonsterFile(file.path(), monster)) return 0;
  fuzzExpect(monster.pictures[kFrontView].has_value(), "the front picture is there");

  static const char* const kNames[kMonsterViews] = {"f.bmp", "s.bmp", "b.bmp", "a.bmp"};
  std::array<std::string, kDefinitionPictures> names;
  MonsterPicture pictures[kMonsterViews];
  std::vector<const MonsterPicture*> order;
  ColorTable colors{};
  for (int view = 0; view < kMonsterViews; ++view) {
    if (!monster.pictures[view]) continue;
    const IndexGrid& grid = *monster.pictures[view];
    names[view] = kNames[view];
    MonsterPicture& picture = pictures[view];
    picture.data.resize(grid.indices.size() / 2);
    picture.dataSize = static_cast<int32_t>(picture.data.size());
    for (size_t g = 0; g * kGroupPixels < grid.indices.size(); ++g)
      encodeGroup(&grid.indices[g * kGroupPixels], &picture.data[g * kGroupBytes]);
    order.push_back(&picture);

    std::vector<uint8_t> bitmap = buildBitmap4(grid, colors);
    DecodedImage image;
    fuzzExpect(decodeBmp(bitmap.data(), bitmap.size(), image), "the bitmap reads back");
    fuzzExpect(image.indices == grid.indices, "the bitmap holds the picture's indices");
  }
  BulkBytes rebuilt = buildMonsterFile(monster.header, order);
  fuzzExpect(rebuilt.size() == size && std::equal(rebuilt.begin(), rebuilt.end(), data),
             "the file is rebuilt byte for byte");

  MonsterDefinition def = readDefinition(parseIni(definitionText("fuzz", names, monster.header)));
  fuzzExpect(def.colorKey == monster.header.colorKey && def.numbers == monster.header.numbers,
             "the definition text gives back the colour key and the numbers");
  fuzzExpect(def.front == names[0] && def.side == names[1] && def.back == names[2] &&
                 def.attack == names[3],
             "the definition text names the pictures present");
  return 0;
}
