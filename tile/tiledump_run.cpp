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
#include "run_reason.h"
#include "tool_frame.h"

namespace {

constexpr int kArgumentCount = 3;

// The ending of the output name from its last dot, in lower case; "" when its
// last part has no dot, only a leading one, or a dot at its end.
std::string nameEnding(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot <= start || dot + 1 == name.size()) return "";
  std::string tail = name.substr(dot);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail;
}

bool endsWithPng(const std::string& name) { return nameEnding(name) == ".png"; }

// A name whose ending promises another format (out.gif, out.jpg) would get a
// BMP under it; a name without an ending (/dev/stdout) is written as a BMP.
bool honourableName(const std::string& name) {
  std::string ending = nameEnding(name);
  return ending.empty() || ending == ".bmp" || ending == ".png";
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
  if (sameFile(target, pictureFile) || sameFile(target, paletteFile)) {
    noteReason(outputPath, "is one of the run's inputs");
    return fail("ERR! generate your output file\n");
  }
  // After the check above, so an output that names an input keeps its message.
  if (!honourableName(outputPath)) {
    noteReason(outputPath, "\"" + nameEnding(outputPath) + "\" is neither .bmp nor .png");
    return fail("ERR! your output name must end in .bmp or .png\n");
  }
  FileError error;
  if (replaceFile(outputPath, image.data(), image.size(), &error) != ReplaceResult::Ok) {
    noteFileError(error);
    return fail("ERR! generate your output file\n");
  }
  if (!outputWentThroughStandardOutput()) std::printf("%s\n", outputPath.c_str());
  noteAccount(outputPath + ": " + std::to_string(picture.width) + " x " +
              std::to_string(picture.height) + " pixels, " + std::to_string(image.size()) +
              " bytes");
  flushStandardOutput();
  reportAccount();
  return 0;
}
