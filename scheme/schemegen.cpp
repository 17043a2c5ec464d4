// schemegen: starts a skin definition file with one skin definition given on
// the command line, or adds one to an existing file.
//
// The whole new file is built in memory and then replaces the old one
// atomically, so a run that fails leaves the file as it was, in either mode,
// and the new content never leaves stray bytes of a longer old file behind.
// Add mode still requires that the existing file is a regular file that can
// be opened for reading and writing; it stays locked from before it is read
// until the new file is in place, so concurrent runs that add to one file
// take turns and lose nothing.
#include <cerrno>
#include <cstdio>
#include <string>

#include "args.h"
#include "console.h"
#include "file_block.h"
#include "file_replace.h"
#include "run_reason.h"
#include "skin_args.h"
#include "skin_file.h"
#include "tool_frame.h"

namespace {

constexpr int kArgumentCount = 15;
constexpr std::string_view kName = "schemegen";

constexpr std::string_view kUsage =
    "Usage: schemegen ...\n"
    "         <skindef.bin> \n"
    "         <add/new> \n"
    "         <floor graf ID> \n"
    "         <floor mask ID> \n"
    "         <middle graf ID> \n"
    "         <middle mask ID> \n"
    "         <ceiling graf ID> \n"
    "         <ceiling mask ID> \n"
    "         <wall graf ID> \n"
    "         <wall mask ID> \n"
    "         <code ID> \n"
    "         \"(\" <floor ornate ID ...> \")\" \n"
    "         \"(\" <wall ornate ID ...> \")\" \n"
    "\n"
    "Press ENTER to exit...";

uint8_t fileBuffer[kSkinFileBufferSize];
SkinTable table;

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  if (argc - 1 < kArgumentCount) return showUsage(kUsage);
  const std::string path = argv[1];
  FileMode mode = parseFileMode(argv[2]);
  if (mode == FileMode::Invalid) return fail("ERR! add or new\n");
  clearSkinTable(table);

  FileReplacer output;
  if (mode == FileMode::Add) {
    FileCloser existing(output.openForUpdate(path));
    if (existing.get() == nullptr || !output.open(path)) {
      noteFileError(output.error());
      return fail("ERR! open your file\n");
    }
    switch (loadSkinFile(existing.get(), fileBuffer, table)) {
      case SkinLoad::ReadError:
        noteSystemReason(path, errno != 0 ? errno : EIO);
        return fail("ERR! read your file\n");
      case SkinLoad::Invalid:
        noteReason(path, kNotASkinFile);
        return fail("ERR! your file is in invalid format\n");
      case SkinLoad::Ok: break;
    }
  } else if (!output.open(path)) {
    noteFileError(output.error());
    return fail("ERR! open your file\n");
  }

  SkinArgs args;
  if (const char* message = parseSkinArgs(argc, argv, args)) return fail(message);
  if (table.count >= kMaxSkinDefs) return fail("ERR! too many skindefs\n");
  ByteBuffer buffer = makeByteBuffer(fileBuffer, kSkinFileBufferSize);
  if (!appendSkinDef(table, args) || !writeSkinTable(table, buffer))
    return fail("ERR! construction failure\n");

  if (!output.commit(fileBuffer, buffer.position)) {
    noteFileError(output.error());
    return fail("ERR! write to your file\n");
  }
  return finishStandardOutput(kName, reportOk());
}
