// stencildump: writes every mask of a mask file as a one-bit bitmap and prints
// the stencilgen command lines that rebuild the file from those bitmaps.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "bulk_memory.h"
#include "console.h"
#include "file_block.h"
#include "input_file.h"
#include "mask_bitmap.h"
#include "mask_file.h"
#include "shell_line.h"
#include "run_reason.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "stencildump";
constexpr std::string_view kUsage =
    "Usage:stencildump <your mask.bin> <prefix for exposed masks> \n\n"
    "Press ENTER to exit...";

std::string bitmapName(const std::string& prefix, unsigned index) {
  char number[16];
  std::snprintf(number, sizeof number, "%02u", index);
  return prefix + number + ".bmp";
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, kUsage)) return *answered;
  if (argc < 3) return showUsage(kUsage);
  const std::string prefix = argv[2];

  // The mask file is only read, so a read-only file can be dumped.
  FileCloser file(std::fopen(argv[1], "rb"));
  struct stat st;
  if (file.get() == nullptr || fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    noteSystemReason(argv[1], file.get() != nullptr && S_ISDIR(st.st_mode) ? EISDIR : errno);
    return fail("ERR! open your file\n");
  }
  const FileIdentity maskFile = identityOfStream(file.get());
  BulkBytes fileBuffer(kMaskFileBufferSize);
  MaskSet set;
  switch (loadMaskFile(file.get(), fileBuffer.data(), set)) {
    case MaskLoad::ReadError:
      noteSystemReason(argv[1], errno != 0 ? errno : EIO);
      return fail("ERR! read your file\n");
    case MaskLoad::Invalid:
      noteReason(argv[1], kNotAMaskFile);
      return fail("ERR! your file is in invalid format\n");
    case MaskLoad::Ok: break;
  }
  file.close();
  // A line break in a name would split a printed line.
  if (shellLineRefuses(prefix)) return fail("ERR! generate mask image file\n");

  // Up to 255 bitmaps, usually in one directory: they are written as
  // temporaries, flushed together, then renamed, and the directory is
  // flushed once (file_replace.h). A line is printed once its bitmap is in
  // place, so the lines printed before a failure name whole files.
  OutputBatch bitmaps;
  std::vector<std::string> lines;
  size_t printed = 0;
  auto printPlaced = [&] {
    for (; printed < bitmaps.placed(); ++printed) std::fputs(lines[printed].c_str(), stdout);
  };
  for (unsigned i = 0; i < set.count(); ++i) {
    const MaskRecord& record = set.records[i];
    const std::string name = bitmapName(prefix, i);
    // A bitmap name that leads to the mask file itself is refused.
    FileError error;
    if (!writeMaskBitmap(name, record, maskFile, bitmaps, error)) {
      noteFileError(error);
      bitmaps.finish();
      printPlaced();
      flushStandardOutput();
      return fail("ERR! generate mask image file\n");
    }
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " 1   %3u %3u   %3u %3u\n", unsigned{record.srcX},
                  unsigned{record.srcY}, unsigned{record.destX}, unsigned{record.destY});
    const std::string line = std::string("stencilgen mask.bin ") + (i == 0 ? "new" : "add") +
                             " \"" + shellQuoted(name) + "\" \"" + shellQuoted(prefix + ".pal") +
                             "\"" + numbers;
    lines.emplace_back(line);
    printPlaced();
  }
  const bool placed = bitmaps.finish();
  printPlaced();
  if (!placed) {
    flushStandardOutput();
    return fail("ERR! generate mask image file\n");
  }
  return finishStandardOutput(kName, 0);
}
