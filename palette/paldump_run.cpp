// paldump's steps: the palette, then the swatch (built whole and replaced
// atomically; a swatch name that names the palette is refused), then the
// text on standard output. A failure prints no text.
#include "paldump_run.h"

#include <cstdio>
#include <vector>

#include "color_text.h"
#include "console.h"
#include "file_replace.h"
#include "index_picture.h"
#include "input_file.h"
#include "palette.h"
#include "repeated_colors.h"
#include "run_reason.h"
#include "swatch.h"
#include "tool_frame.h"

namespace {

// The name of a palette file without its folders and ending.
std::string baseName(const std::string& path) {
  // When the path has no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path
  // is kept; only '/' counts as a folder separator, so "pals/dark.pal" becomes "dark.pal".
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // The dot > 0 test keeps a name whose only dot is its first character, so ".pal" stays ".pal"
  // rather than becoming empty, while "dark.pal" becomes "dark".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

std::string paletteText(const std::array<uint32_t, 16>& colors, bool gpl, std::string_view name) {
  std::string text;
  if (!gpl) {
    for (uint32_t color : colors) text += hexColorText(color) + "\n";
    return text;
  }
  text = "GIMP Palette\nName: ";
  // Line breaks become '?' so the whole name stays on the one "Name:" line of the header.
  for (char c : name) text += (c == '\n' || c == '\r') ? '?' : c;
  text += "\nColumns: 4\n#\n";
  for (size_t i = 0; i < colors.size(); ++i) {
    char line[48];
    // Channels are printed red, green, blue from the low byte up, each right-aligned in three
    // columns; 0x0080FF gives "255 128   0\tIndex 0".
    std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", colors[i] & 0xFF,
                  colors[i] >> 8 & 0xFF, colors[i] >> 16 & 0xFF, i);
    text += line;
  }
  return text;
}

int runPaldump(int argc, char** argv) {
  if (argc - 1 < 1) return showUsage(kPaldumpUsage);
  const std::string palettePath = argv[1];

  Palette palette;
  if (!loadPalette(palettePath, palette)) return fail("ERR! load from your pal file\n");
  if (argc - 1 > 1) {
    const std::string swatchPath = argv[2];
    const PictureKind kind = pictureKindOf(swatchPath);
    if (kind == PictureKind::Unknown) {
      noteReason(swatchPath, "no .png or .bmp ending");
      return fail("ERR! your swatch file must end in .png or .bmp\n");
    }
    std::vector<uint8_t> file;
    // The swatch is built whole in memory before any check on its path or any write, so a failure
    // here leaves an existing swatch file as it was.
    if (!buildIndexPicture(kind, swatchGrid(), palette.colors, file)) {
      noteReason(swatchPath, "out of memory");
      return fail("ERR! generate your swatch file\n");
    }
    // Checked after the palette was read and before the replace, so writing the swatch cannot
    // replace the palette it was made from.
    if (sameFile(identityOf(swatchPath), identityOf(palettePath))) {
      noteReason(swatchPath, "is the palette");
      return fail("ERR! generate your swatch file\n");
    }
    FileError error;
    if (replaceFile(swatchPath, file.data(), file.size(), &error) != ReplaceResult::Ok) {
      noteFileError(error);
      return fail("ERR! generate your swatch file\n");
    }
  }
  // Reached only when every earlier step succeeded, so a failed run prints neither these warnings
  // nor the text.
  for (const std::string& note : repeatedColorNotes(palette.colors)) warn(palettePath, note);
  const std::string text =
      paletteText(palette.colors, runOptionValue("--gpl").has_value(), baseName(palettePath));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
