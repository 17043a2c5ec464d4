// stencildump: writes every mask of a mask file as a one-bit bitmap and prints
// the stencilgen command lines that rebuild the file from those bitmaps.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

  // Up to 255 bitmaps, usually in one directory, as one batch
  // (file_replace.h): every bitmap is written and flushed before the first
  // is put in place, and a failure puts none in place. The lines are
  // printed once every bitmap is in place.
  OutputBatch bitmaps;
  std::string lines;
  for (unsigned i = 0; i < set.count(); ++i) {
    const MaskRecord& record = set.records[i];
    const std::string name = bitmapName(prefix, i);
    // A bitmap name that leads to the mask file itself is refused.
    FileError error;
    if (!writeMaskBitmap(name, record, maskFile, bitmaps, error)) {
      noteFileError(error);
      bitmaps.discard();
      return fail("ERR! generate mask image file\n");
    }
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " 1   %3u %3u   %3u %3u\n", unsigned{record.srcX},
                  unsigned{record.srcY}, unsigned{record.destX}, unsigned{record.destY});
    lines += std::string("stencilgen mask.bin ") + (i == 0 ? "new" : "add") + " \"" +
             shellQuoted(name) + "\" \"" + shellQuoted(prefix + ".pal") + "\"" + numbers;
  }
  if (!bitmaps.commit()) {
    noteFileError(bitmaps.error());
    return fail("ERR! generate mask image file\n");
  }
  std::fputs(lines.c_str(), stdout);
  return finishStandardOutput(kName, 0);
}
