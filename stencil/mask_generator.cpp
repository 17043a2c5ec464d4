#include "mask_generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "args.h"
#include "bulk_memory.h"
#include "console.h"
#include "file_block.h"
#include "file_replace.h"
#include "mask_file.h"
#include "palette.h"
#include "run_reason.h"

namespace {

int argumentCount(MaskTool tool) {
  switch (tool) {
    case MaskTool::Stencilgen: return 9;
    case MaskTool::Stencilgen2: return 11;
    case MaskTool::Stencilgen3: return 8;
  }
  return 0;
}

int64_t roundUp16(int64_t n) { return (n + 15) & ~int64_t{15}; }

bool parseNumber(const char* text, int32_t& value) {
  value = parseIntOr(text, -1);
  return value != -1;
}

// The tool's numbers from the sixth argument on, checked in command-line order
// after the mode and the detection index and before any file is read. A
// coordinate or size that is not wholly a number and one of -1 are refused
// alike, so -1 is never a coordinate. Returns the message of the first bad
// one, or nullptr.
const char* parseNumbers(MaskTool tool, char** argv, MaskPlacement& p) {
  p.tool = tool;
  char** arg = argv + 6;
  if (tool == MaskTool::Stencilgen3) {
    int32_t factor = parseIntOr(*arg++, -1);
    if (factor != 0 && factor != 1) return "ERR! divide mod factor must be 0 or 1\n";
    p.divideModFactor = factor;
  } else {
    if (!parseNumber(*arg++, p.srcX)) return "ERR! invalid number for 'srcX'\n";
    if (!parseNumber(*arg++, p.srcY)) return "ERR! invalid number for 'srcY'\n";
  }
  if (tool == MaskTool::Stencilgen2) {
    // A width or height that does not fit its 16-bit field could not be read
    // back as written, so it is refused here; so is a pair of negative sizes,
    // whose product would make a mask of bits that no row fills.
    if (!parseNumber(*arg++, p.srcWidth) || roundUp16(p.srcWidth) > 0xFFFF)
      return "ERR! invalid number for 'srcWidth'\n";
    if (!parseNumber(*arg++, p.srcHeight) || p.srcHeight > 0xFFFF)
      return "ERR! invalid number for 'srcHeight'\n";
    if (roundUp16(p.srcWidth) < 0 && p.srcHeight < 0) return "ERR! invalid number for 'srcWidth'\n";
  }
  if (!parseNumber(*arg++, p.destX)) return "ERR! invalid number for 'destX'\n";
  if (!parseNumber(*arg++, p.destY)) return "ERR! invalid number for 'destY'\n";
  return nullptr;
}

}  // namespace

int64_t maskWidth(const MaskPlacement& p, const IndexImage& image) {
  return roundUp16(p.tool == MaskTool::Stencilgen2 ? p.srcWidth : image.width);
}

int64_t maskHeight(const MaskPlacement& p, const IndexImage& image) {
  return p.tool == MaskTool::Stencilgen2 ? p.srcHeight : image.height;
}

void packMaskBits(const MaskPlacement& p, const IndexImage& image, int detection, uint8_t* bits) {
  const int64_t width = maskWidth(p, image), height = maskHeight(p, image);
  const int64_t rowBytes = width / 8;
  // Columns and rows are sampled from these origins; stencilgen2 takes its
  // position as the stored 16-bit fields, read unsigned.
  int64_t originX = 0, originY = 0;
  if (p.tool == MaskTool::Stencilgen2) {
    originX = static_cast<uint16_t>(p.srcX);
    originY = static_cast<uint16_t>(p.srcY);
  } else if (p.tool == MaskTool::Stencilgen3) {
    originX = (width - image.width + p.divideModFactor) / 2;
  }
  // The columns that sample the image: 0 <= originX + c < image width, and
  // for stencilgen2 c < srcWidth as well; the others keep their 0 bits.
  int64_t firstColumn = std::max<int64_t>(0, -originX);
  int64_t endColumn = std::min<int64_t>(width, int64_t{image.width} - originX);
  if (p.tool == MaskTool::Stencilgen2) endColumn = std::min<int64_t>(endColumn, p.srcWidth);
  for (int64_t r = 0; r < height; ++r) {
    const int64_t y = originY + r;
    if (y >= image.height) continue;
    uint8_t* row = bits + r * rowBytes;
    if (image.pixels.data == nullptr) {
      // No pixels read as index 0.
      for (int64_t c = firstColumn; c < endColumn; ++c)
        if (detection != 0) row[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      continue;
    }
    const uint8_t* pixels = image.pixels.data + y * image.width;
    for (int64_t c = firstColumn; c < endColumn; ++c)
      if (pixels[originX + c] != detection) row[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
  }
}

int runMaskGenerator(MaskTool tool, std::string_view usage, int argc, char** argv) {
  if (argc - 1 < argumentCount(tool)) return showUsage(usage);
  const char* maskPath = argv[1];

  FileMode mode = parseFileMode(argv[2]);
  if (mode == FileMode::Invalid) return fail("ERR! add or new\n");

  int32_t detection = parseIntOr(argv[5], -1);
  if (detection < 0 || detection > 255)
    return fail("ERR! mask detection parameter be between 0 and 255\n");

  MaskPlacement placement;
  if (const char* message = parseNumbers(tool, argv, placement)) return fail(message);

  Palette palette;
  if (!loadPalette(argv[4], palette)) return fail("ERR! open your palette file\n");

  IndexImage image;
  image.palette = palette;
  if (!loadIndexImage(argv[3], image)) return fail("ERR! open your image file\n");

  // The file buffer: the largest mask file the tools read or write.
  BulkBytes fileBuffer(kMaskFileBufferSize);
  MaskSet set;
  FileReplacer output;
  if (mode == FileMode::Add) {
    // The existing file must be a regular file that is readable and writable.
    // It stays locked until the new file is in place, so concurrent runs that
    // add to it take turns.
    FileCloser existing(output.openForUpdate(maskPath));
    if (existing.get() == nullptr) {
      noteFileError(output.error());
      return fail("ERR! open your file\n");
    }
    switch (loadMaskFile(existing.get(), fileBuffer.data(), set)) {
      case MaskLoad::ReadError:
        noteSystemReason(maskPath, errno != 0 ? errno : EIO);
        return fail("ERR! read your file\n");
      case MaskLoad::Invalid:
        noteReason(maskPath, kNotAMaskFile);
        return fail("ERR! your file is in invalid format\n");
      case MaskLoad::Ok: break;
    }
  }
  if (!output.open(maskPath)) {
    noteFileError(output.error());
    return fail("ERR! open your file\n");
  }

  if (set.count() >= kMaxMasks) return fail("ERR! too many masks\n");

  const int64_t width = maskWidth(placement, image), height = maskHeight(placement, image);
  const int64_t length = width * height / 8;
  if (length < 0) return fail("ERR! Out of memory\n");
  // A record whose bits alone exceed the file buffer can never be written;
  // it is refused before its bits are allocated and sampled.
  if (length > kMaskFileBufferSize) return fail("ERR! construction failure\n");

  MaskRecord& record = set.records.emplace_back();
  record.srcX = tool == MaskTool::Stencilgen3 ? 0 : static_cast<uint16_t>(placement.srcX);
  record.srcY = tool == MaskTool::Stencilgen3 ? 0 : static_cast<uint16_t>(placement.srcY);
  record.destX = static_cast<uint16_t>(placement.destX);
  record.destY = static_cast<uint16_t>(placement.destY);
  record.width = static_cast<uint16_t>(width);
  record.height = static_cast<uint16_t>(height);
  if (!record.bits.resize(static_cast<uint32_t>(length))) return fail("ERR! Out of memory\n");
  if (length > 0) {
    std::memset(record.bits.data, 0, static_cast<size_t>(length));
    packMaskBits(placement, image, detection, record.bits.data);
  }

  ByteBuffer out = makeByteBuffer(fileBuffer.data(), kMaskFileBufferSize);
  if (!writeMaskSet(set, out)) return fail("ERR! construction failure\n");

  if (!output.commit(fileBuffer.data(), out.position)) {
    noteFileError(output.error());
    return fail("ERR! write to your mask file\n");
  }
  return reportOk();
}
