// schemedump: prints, for each skin definition of a file in order, the
// schemegen command line that recreates it. Run one after the other, the
// lines rebuild the file; they always name the file skindef.bin. The file is
// only read, so a read-only file can be listed.
#include <cerrno>
#include <cstdio>
#include <string>

#include "console.h"
#include "file_block.h"
#include "run_reason.h"
#include "skin_file.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "schemedump";
constexpr std::string_view kUsage = "Usage: schemedump <skindef.bin> \n\nPress ENTER to exit...";

uint8_t fileBuffer[kSkinFileBufferSize];
SkinTable table;

void appendList(std::string& line, const std::array<uint16_t, kMaxOrnateIds>& list,
                uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    line += ' ';
    line += std::to_string(list[i]);
  }
}

// One line: the mode, the nine IDs in command-line order in fields of at least
// two characters, then the two bracketed lists.
std::string schemegenLine(const SkinDef& def, bool first) {
  unsigned id[kSkinIdCount];
  for (int i = 0; i < kSkinIdCount; ++i) id[i] = def.ids[kCommandLineToRecord[i]];
  char head[128];
  std::snprintf(
      head, sizeof head, "schemegen skindef.bin %s %2u %2u   %2u %2u   %2u %2u   %2u %2u %2u ",
      first ? "new" : "add", id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8]);
  std::string line = head;
  line += "(";
  appendList(line, def.floorOrnates, def.floorCount);
  line += " ) (";
  appendList(line, def.wallOrnates, def.wallCount);
  line += " )\n";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  if (argc < 2) return showUsage(kUsage);
  clearSkinTable(table);

  FileCloser input(std::fopen(argv[1], "rb"));
  if (input.get() == nullptr) {
    noteSystemReason(argv[1], errno);
    return fail("ERR! open your file\n");
  }
  switch (loadSkinFile(input.get(), fileBuffer, table)) {
    case SkinLoad::ReadError:
      noteSystemReason(argv[1], errno != 0 ? errno : EIO);
      return fail("ERR! read your file\n");
    case SkinLoad::Invalid:
      noteReason(argv[1], kNotASkinFile);
      return fail("ERR! your file is in invalid format\n");
    case SkinLoad::Ok: break;
  }
  input.close();

  for (int32_t i = 0; i < table.count; ++i) {
    std::string line = schemegenLine(table.defs[i], i == 0);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return finishStandardOutput(kName, 0);
}
