// stencildump: writes every mask of a mask file as a one-bit bitmap and prints
// the stencilgen command lines that rebuild the file from those bitmaps.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "bulk_memory.h"
#include "console.h"
#include "file_block.h"
#include "input_file.h"
#include "mask_bitmap.h"
#include "mask_file.h"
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
  if (file.get() == nullptr || fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode))
    return fail("ERR! open your file\n");
  const FileIdentity maskFile = identityOfStream(file.get());
  BulkBytes fileBuffer(kMaskFileBufferSize);
  MaskSet set;
  switch (loadMaskFile(file.get(), fileBuffer.data(), set)) {
    case MaskLoad::ReadError: return fail("ERR! read your file\n");
    case MaskLoad::Invalid: return fail("ERR! your file is in invalid format\n");
    case MaskLoad::Ok: break;
  }
  file.close();

  // Up to 255 bitmaps, usually in one directory: it is flushed once, after
  // the last of them, and on a failure before the run ends.
  OutputBatch bitmaps;
  for (unsigned i = 0; i < set.count(); ++i) {
    const MaskRecord& record = set.records[i];
    const std::string name = bitmapName(prefix, i);
    // A bitmap name that leads to the mask file itself is refused.
    if (!writeMaskBitmap(name, record, maskFile, bitmaps)) {
      bitmaps.flushDirectories();
      flushStandardOutput();
      return fail("ERR! generate mask image file\n");
    }
    std::printf("stencilgen mask.bin %s \"%s\" \"%s\" 1   %3u %3u   %3u %3u\n",
                i == 0 ? "new" : "add", name.c_str(), (prefix + ".pal").c_str(),
                unsigned{record.srcX}, unsigned{record.srcY}, unsigned{record.destX},
                unsigned{record.destY});
  }
  bitmaps.flushDirectories();
  return finishStandardOutput(kName, 0);
}
