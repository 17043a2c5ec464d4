// The top-level routine of beastpack.
//
// Everything is read and converted in memory first and the output file is
// replaced whole at the end, so a failed run leaves an existing file as it was
// and creates none. The replacement is prepared before the first picture is
// converted: a target that cannot be written is reported at that point, ahead
// of any picture failure.
#include "monster_build.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "definition.h"
#include "depfile.h"
#include "failures.h"
#include "file_replace.h"
#include "file_search.h"
#include "ini_file.h"
#include "monster_file.h"
#include "monster_picture.h"
#include "run_files.h"
#include "run_reason.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kUsage =
    "beastpack Rev.1\n\nUsage:beastpack ... \n            <your output amg.bin> \n"
    "            <your input amg.ini> \n\nPress ENTER to exit...";

// An output written through standard output is the whole stream, so the
// progress lines are left out then.
bool gQuiet = false;

void progress(const char* line) {
  if (!gQuiet) std::printf("%s\n", line);
}

}  // namespace

std::string_view beastpackUsage() { return kUsage; }

int showBeastpackUsage() {
  std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
  std::fflush(stderr);
  waitAfterUsage();
  return 1;
}

int buildMonsterGraphics(const std::string& outputName, const std::string& definitionName,
                         const std::string& depfileName) {
  std::string outputPath = resolveCommandLineName(outputName);
  std::string definitionPath = resolveCommandLineName(definitionName);
  if (!pathExists(definitionPath)) throw FailNoIni(definitionPath);

  FileError iniError;
  MonsterDefinition def = readDefinition(loadIniFile(definitionPath, &iniError));
  noteFileError(iniError);
  gQuiet = leadsToStandardOutput(outputPath);
  if (!gQuiet) std::printf("build '%s' now.\n", def.title.c_str());
  if (def.front.empty()) return reportFailure("front picture must be specified.");

  MonsterHeader header;
  header.colorKey = def.colorKey;
  header.numbers = def.numbers;
  if (!def.side.empty()) header.presenceFlags |= kSidePresent;
  if (!def.back.empty()) header.presenceFlags |= kBackPresent;
  if (!def.attack.empty()) header.presenceFlags |= kAttackPresent;

  // The pictures are read after the output is prepared; an output that is
  // one of them is refused here, like one that is the definition file.
  for (const std::string* picture : {&def.front, &def.side, &def.back, &def.attack})
    if (!picture->empty()) noteRunInputPath(*picture);
  FileReplacer output;
  if (!output.open(outputPath)) {
    noteFileError(output.error());
    return reportFailure("open output file for writing.");
  }

  progress("pic front.");
  MonsterPicture front = loadMonsterPicture(def.front, def.colorKey);
  header.front = pictureSize(front);
  std::vector<const MonsterPicture*> pictures{&front};

  std::optional<MonsterPicture> side, back, attack;
  if (!def.side.empty()) {
    progress("pic side.");
    side = loadMonsterPicture(def.side, def.colorKey);
    header.side = pictureSize(*side);
    pictures.push_back(&*side);
  }
  if (!def.back.empty()) {
    progress("pic back.");
    back = loadMonsterPicture(def.back, def.colorKey);
    if (back->width != front.width || back->height != front.height)
      return reportFailure("front and back pic has to be same size.");
    pictures.push_back(&*back);
  }
  if (!def.attack.empty()) {
    progress("pic attack.");
    attack = loadMonsterPicture(def.attack, def.colorKey);
    header.attack = pictureSize(*attack);
    pictures.push_back(&*attack);
  }

  BulkBytes file = buildMonsterFile(header, pictures);
  // The dependency file is prepared before the monster file is replaced, so a
  // target that cannot be written leaves both files as they were.
  FileReplacer depfile;
  if (!depfileName.empty() && !depfile.open(depfileName)) {
    noteFileError(depfile.error());
    return reportFailure("open output file for writing.");
  }
  if (!output.commit(file.data(), file.size())) {
    noteFileError(output.error());
    throw kWriteFailure;
  }
  if (!depfileName.empty()) {
    std::vector<std::string> read{absoluteName(definitionPath)};
    for (const std::string* name : {&def.front, &def.side, &def.back, &def.attack})
      if (!name->empty()) read.push_back(absoluteName(*name));
    std::string text = makeDepfileText(absoluteName(outputPath), read);
    if (!depfile.commit(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
      noteFileError(depfile.error());
      throw kWriteFailure;
    }
  }
  noteAccount(outputName + ": " + std::to_string(file.size()) + " bytes, " +
              std::to_string(pictures.size()) + " pictures");
  progress("ok.");
  reportAccount();
  return 0;
}
