// beastdump's steps, in the order of its arguments: the monster graphics
// file, then the palette when one is named, then the outputs. Every output is
// built in memory and staged in one batch (file_replace.h), put in place
// together or not at all, so an input that cannot be read, an output name
// that cannot be written or a write that fails leaves every file as it was. An output name that names one of the inputs
// is refused, so the inputs are never touched.
#include "beastdump_run.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap4.h"
#include "console.h"
#include "definition_writer.h"
#include "file_replace.h"
#include "run_reason.h"
#include "input_file.h"
#include "monster_reader.h"
#include "palette.h"
#include "run_files.h"
#include "tool_frame.h"

namespace {

constexpr int kArgumentCount = 2;
constexpr std::string_view kOutputFailure = "ERR! generate your output file\n";
constexpr const char* kPictureSuffixes[kMonsterViews] = {"-front.bmp", "-side.bmp", "-back.bmp",
                                                         "-attack.bmp"};

struct Output {
  std::string name;
  std::vector<uint8_t> bytes;
};

}  // namespace

int runBeastdump(int argc, char** argv) {
  if (argc - 1 < kArgumentCount) {
    fail(kBeastdumpUsage);
    waitAfterUsage();
    return 1;
  }
  const std::string monsterPath = argv[1];
  const std::string prefix = argv[2];

  MonsterContents monster;
  FileIdentity monsterFile;
  if (!loadMonsterFile(monsterPath, monster, &monsterFile))
    return fail("ERR! load from your amg file\n");
  ColorTable colors = kDefaultMonsterColors;
  FileIdentity paletteFile;
  if (argc - 1 > kArgumentCount) {
    Palette palette;
    if (!loadPalette(argv[3], palette)) return fail("ERR! load from your pal file\n");
    colors = palette.colors;
    paletteFile = identityOf(argv[3]);
  }

  std::vector<Output> outputs;
  std::array<std::string, kDefinitionPictures> pictureNames;
  for (int view = 0; view < kMonsterViews; ++view) {
    if (!monster.pictures[view]) continue;
    pictureNames[view] = prefix + kPictureSuffixes[view];
    if (!isDefinitionValue(pictureNames[view])) return fail(kOutputFailure);
    outputs.push_back({pictureNames[view], buildBitmap4(*monster.pictures[view], colors)});
  }
  const std::string text =
      definitionText("beastdump of " + monsterPath, pictureNames, monster.header);
  outputs.push_back({prefix + ".ini", std::vector<uint8_t>(text.begin(), text.end())});

  // Every output as one batch: either all are put in place or none.
  OutputBatch batch;
  for (const Output& output : outputs) {
    const FileIdentity target = identityOf(output.name);
    if (sameFile(target, monsterFile) || sameFile(target, paletteFile)) {
      batch.discard();
      return fail(kOutputFailure);
    }
    FileReplacer replacer(batch);
    if (!replacer.open(output.name) ||
        !replacer.stage(output.bytes.data(), output.bytes.size())) {
      noteFileError(replacer.error());
      batch.discard();
      return fail(kOutputFailure);
    }
  }
  if (!batch.commit()) {
    noteFileError(batch.error());
    return fail(kOutputFailure);
  }
  if (!outputWentThroughStandardOutput())
    for (const Output& output : outputs) std::printf("%s\n", output.name.c_str());
  return 0;
}
