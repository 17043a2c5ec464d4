// palmap's steps, in the order of its arguments: the image, the palette, the
// output name; then the pictures are built whole and replaced atomically (the
// output first, then the diff picture). An output that names an input, or
// both outputs the same file, is refused before anything is written.
#include "palmap_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "color_text.h"
#include "console.h"
#include "file_replace.h"
#include "image_loader.h"
#include "index_picture.h"
#include "input_file.h"
#include "input_reason.h"
#include "palette.h"
#include "palette_mapping.h"
#include "tool_frame.h"
#include "verbose_line.h"

namespace {

constexpr std::string_view kTool = "palmap";

struct Run {
  bool verbose = false;

  int refuse(std::string_view message, std::string_view file, const std::string& reason) const {
    fail(message);
    if (verbose) printVerbose(kTool, file, reason);
    return 1;
  }
};

bool acceptedDepth(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 ||
         bitsPerPixel == 32;
}

// The image decoded, or the reason it is refused.
bool loadImageFile(const std::string& path, DecodedImage& image, FileIdentity& identity,
                   std::string& reason) {
  BulkBytes bytes;
  errno = 0;
  const InputRead read = readInputFile(path, kMaxImageFileBytes, bytes, &identity);
  if (read != InputRead::Ok) {
    reason = inputReadReason(read, errno, kMaxImageFileBytes);
    return false;
  }
  if (!decodeBmp(bytes.data(), bytes.size(), image)) {
    const std::string bmpReason = bmpFailureReason();
    if (!decodeImage(bytes.data(), bytes.size(), image)) {
      reason = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                   ? "BMP file refused: " + bmpReason
                   : "not an image the suite reads (BMP, PNG, JPEG, GIF)";
      return false;
    }
  }
  if (image.width > kMaxMapWidth || image.height > kMaxMapHeight) {
    reason = std::to_string(image.width) + " x " + std::to_string(image.height) +
             " pixels, over the limit of " + std::to_string(kMaxMapWidth) + " x " +
             std::to_string(kMaxMapHeight);
    return false;
  }
  if (!acceptedDepth(image.bitsPerPixel)) {
    reason = std::to_string(image.bitsPerPixel) + " bits per pixel (1, 4, 8, 24 or 32 are read)";
    return false;
  }
  return true;
}

std::string accountText(const DecodedImage& image, const MappingAccount& account,
                        const Palette& palette) {
  std::string text = std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels, " + std::to_string(account.distinctColors) + " distinct colours, " +
                     std::to_string(account.exactPixels) + " of " + std::to_string(account.pixels) +
                     " pixels exact";
  if (account.largestDistance == 0) return text;
  return text + ", largest distance " + std::to_string(account.largestDistance) + " at (" +
         std::to_string(account.largestX) + ", " + std::to_string(account.largestY) +
         "): " + hexColorText(account.largestColor) + " -> index " +
         std::to_string(account.largestIndex) + " " +
         hexColorText(palette.colors[account.largestIndex]);
}

}  // namespace

int runPalmap(int argc, char** argv) {
  if (argc - 1 < 3) return showUsage(kPalmapUsage);
  Run run{verboseRun()};
  const std::string imagePath = argv[1];
  const std::string palettePath = argv[2];
  const std::string outputPath = argv[3];
  const std::optional<std::string> diffPath = runOptionValue("--diff");

  DecodedImage image;
  FileIdentity imageFile;
  std::string reason;
  if (!loadImageFile(imagePath, image, imageFile, reason))
    return run.refuse("ERR! load from your image file\n", imagePath, reason);
  Palette palette;
  if (!loadPalette(palettePath, palette))
    return run.refuse("ERR! load from your pal file\n", palettePath,
                      "not a RIFF palette of at least 16 colours");
  const FileIdentity paletteFile = identityOf(palettePath);
  const PictureKind kind = pictureKindOf(outputPath);
  if (kind == PictureKind::Unknown)
    return run.refuse("ERR! your output file must end in .bmp or .png\n", outputPath,
                      "no .bmp or .png ending");
  const PictureKind diffKind = diffPath ? pictureKindOf(*diffPath) : PictureKind::Bmp;
  if (diffKind == PictureKind::Unknown)
    return run.refuse("ERR! your diff file must end in .bmp or .png\n", *diffPath,
                      "no .bmp or .png ending");

  IndexGrid indices, distances;
  const MappingAccount account =
      mapToPalette(image, palette, indices, diffPath ? &distances : nullptr);
  std::vector<uint8_t> picture, diff;
  if (!buildIndexPicture(kind, indices, palette.colors, picture))
    return run.refuse("ERR! generate your output file\n", outputPath, "out of memory");
  if (diffPath && !buildIndexPicture(diffKind, distances, kDistanceColors, diff))
    return run.refuse("ERR! generate your diff file\n", *diffPath, "out of memory");

  const FileIdentity target = identityOf(outputPath);
  if (sameFile(target, imageFile) || sameFile(target, paletteFile))
    return run.refuse("ERR! generate your output file\n", outputPath, "is one of the inputs");
  if (diffPath) {
    const FileIdentity diffTarget = identityOf(*diffPath);
    if (sameFile(diffTarget, imageFile) || sameFile(diffTarget, paletteFile) ||
        sameFile(diffTarget, target) || *diffPath == outputPath)
      return run.refuse("ERR! generate your diff file\n", *diffPath,
                        "is one of the inputs or the output");
  }
  OutputBatch batch;
  FileReplacer output(batch);
  if (!output.open(outputPath) || !output.commit(picture.data(), picture.size())) {
    const int error = errno;
    return run.refuse("ERR! generate your output file\n", outputPath,
                      error != 0 ? std::strerror(error) : "cannot be written");
  }
  if (diffPath) {
    FileReplacer diffOutput(batch);
    if (!diffOutput.open(*diffPath) || !diffOutput.commit(diff.data(), diff.size())) {
      const int error = errno;
      return run.refuse("ERR! generate your diff file\n", *diffPath,
                        error != 0 ? std::strerror(error) : "cannot be written");
    }
  }
  batch.flushDirectories();
  if (run.verbose) printVerbose(kTool, imagePath, accountText(image, account, palette));
  return reportOk();
}
