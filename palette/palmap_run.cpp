// palmap's steps: the options, then in the order of its arguments the image,
// the palette, the output name; then the pictures are built whole and replaced atomically (the
// output first, then the diff picture). An output that names an input, or
// both outputs the same file, is refused before anything is written. Every
// refusal notes its reason for --verbose (run_reason.h).
#include "palmap_run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "file_replace.h"
#include "image_loader.h"
#include "index_picture.h"
#include "input_file.h"
#include "palette.h"
#include "palette_mapping.h"
#include "run_reason.h"
#include "tool_frame.h"

namespace {

// Why a decoded image is refused: the size limits and the accepted depths
// (those of the generators); "" when it is accepted.
std::string refusalOf(const DecodedImage& image) {
  if (image.width > kMaxMapWidth || image.height > kMaxMapHeight)
    return std::to_string(image.width) + " x " + std::to_string(image.height) +
           " pixels, over the limit of " + std::to_string(kMaxMapWidth) + " x " +
           std::to_string(kMaxMapHeight);
  switch (image.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32: return "";
    default: return std::to_string(image.bitsPerPixel) + " bits per pixel, not 1, 4, 8, 24 or 32";
  }
}

// Reads and decodes the image as the generators do: our BMP reader first,
// then the general loader. False with the reason noted.
bool loadImageFile(const std::string& path, DecodedImage& image, FileIdentity& identity) {
  BulkBytes bytes;
  if (readInputFileNoted(path, kMaxImageFileBytes, bytes, &identity) != InputRead::Ok) return false;
  if (!decodePicture(bytes.data(), bytes.size(), image)) {
    noteReason(path, imageFailureReason());
    return false;
  }
  const std::string refusal = refusalOf(image);
  if (!refusal.empty()) {
    noteReason(path, refusal);
    return false;
  }
  return true;
}

int refuse(std::string_view message, std::string_view file, std::string_view reason) {
  noteReason(file, reason);
  return fail(message);
}

}  // namespace

int runPalmap(int argc, char** argv) {
  if (argc - 1 < 3) return showUsage(kPalmapUsage);
  const std::string imagePath = argv[1];
  const std::string palettePath = argv[2];
  const std::string outputPath = argv[3];
  const std::optional<std::string> diffPath = runOptionValue("--diff");
  const bool nearest = runOptionValue("--nearest").has_value();
  const bool dither = runOptionValue("--dither").has_value();
  if (nearest && dither)
    return refuse("ERR! give --nearest or --dither, not both\n", "", "two mappings asked for");
  const PaletteMapping mapping = nearest  ? PaletteMapping::Nearest
                                 : dither ? PaletteMapping::Dither
                                          : PaletteMapping::Lookup;

  DecodedImage image;
  FileIdentity imageFile;
  if (!loadImageFile(imagePath, image, imageFile)) return fail("ERR! load from your image file\n");
  Palette palette;
  if (!loadPalette(palettePath, palette)) return fail("ERR! load from your pal file\n");
  const FileIdentity paletteFile = identityOf(palettePath);
  const PictureKind kind = pictureKindOf(outputPath);
  if (kind == PictureKind::Unknown)
    return refuse("ERR! your output file must end in .bmp or .png\n", outputPath,
                  "no .bmp or .png ending");
  const PictureKind diffKind = diffPath ? pictureKindOf(*diffPath) : PictureKind::Bmp;
  if (diffKind == PictureKind::Unknown)
    return refuse("ERR! your diff file must end in .bmp or .png\n", *diffPath,
                  "no .bmp or .png ending");

  IndexGrid indices, distances;
  std::unique_ptr<MappingAccount> account;
  if (verboseRun()) account = std::make_unique<MappingAccount>();
  mapToPalette(image, palette, indices, diffPath ? &distances : nullptr, account.get(), mapping);
  std::vector<uint8_t> picture, diff;
  if (!buildIndexPicture(kind, indices, palette.colors, picture))
    return refuse("ERR! generate your output file\n", outputPath, "out of memory");
  if (diffPath && !buildIndexPicture(diffKind, distances, kDistanceColors, diff))
    return refuse("ERR! generate your diff file\n", *diffPath, "out of memory");

  const FileIdentity target = identityOf(outputPath);
  if (sameFile(target, imageFile) || sameFile(target, paletteFile))
    return refuse("ERR! generate your output file\n", outputPath, "is one of the inputs");
  if (diffPath) {
    const FileIdentity diffTarget = identityOf(*diffPath);
    if (sameFile(diffTarget, imageFile) || sameFile(diffTarget, paletteFile) ||
        sameFile(diffTarget, target) || *diffPath == outputPath)
      return refuse("ERR! generate your diff file\n", *diffPath,
                    "is one of the inputs or the output");
  }
  // Both pictures as one batch: either both are put in place or neither.
  OutputBatch batch;
  FileReplacer output(batch);
  if (!output.open(outputPath) || !output.stage(picture.data(), picture.size())) {
    noteFileError(output.error());
    batch.discard();
    return fail("ERR! generate your output file\n");
  }
  if (diffPath) {
    FileReplacer diffOutput(batch);
    if (!diffOutput.open(*diffPath) || !diffOutput.stage(diff.data(), diff.size())) {
      noteFileError(diffOutput.error());
      batch.discard();
      return fail("ERR! generate your diff file\n");
    }
  }
  if (!batch.commit()) {
    noteFileError(batch.error());
    return fail(diffPath && batch.error().path == *diffPath ? "ERR! generate your diff file\n"
                                                           : "ERR! generate your output file\n");
  }
  if (account) noteAccount(imagePath + ": " + describeMapping(*account, image.width, image.height));
  return reportOk();
}
