// tiledump's steps, in the order of its arguments: the picture file, the
// palette, then the output, which is built whole in memory and replaced
// atomically. An output name that names one of the inputs is refused, so the
// inputs are never touched.
#include "tiledump_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bitmap4.h"
#include "console.h"
#include "file_replace.h"
#include "input_file.h"
#include "palette.h"
#include "palette_png.h"
#include "picture_reader.h"
#include "run_files.h"
#include "tool_frame.h"

namespace {

constexpr int kArgumentCount = 3;

bool endsWithPng(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".png";
}

}  // namespace

int runTiledump(int argc, char** argv) {
  if (argc - 1 < kArgumentCount) {
    fail(kTiledumpUsage);
    waitAfterUsage();
    return 1;
  }
  const std::string picturePath = argv[1];
  const std::string palettePath = argv[2];
  const std::string outputPath = argv[3];

  IndexGrid picture;
  FileIdentity pictureFile;
  if (!loadPictureFile(picturePath, picture, &pictureFile))
    return fail("ERR! load from your pict file\n");
  Palette palette;
  if (!loadPalette(palettePath, palette)) return fail("ERR! load from your pal file\n");
  const FileIdentity paletteFile = identityOf(palettePath);

  std::vector<uint8_t> image;
  if (endsWithPng(outputPath)) {
    if (!buildPalettePng(picture, palette.colors, image))
      return fail("ERR! generate your output file\n");
  } else {
    image = buildBitmap4(picture, palette.colors);
  }
  const FileIdentity target = identityOf(outputPath);
  if (sameFile(target, pictureFile) || sameFile(target, paletteFile))
    return fail("ERR! generate your output file\n");
  if (replaceFile(outputPath, image.data(), image.size()) != ReplaceResult::Ok)
    return fail("ERR! generate your output file\n");
  if (!outputWentThroughStandardOutput()) std::printf("%s\n", outputPath.c_str());
  return 0;
}
