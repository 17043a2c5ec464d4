// palgen's steps: the options, the colours (from the command line or from a
// file), then the palette file, built whole and replaced atomically. An
// output name that names the source file is refused.
#include "palgen_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "color_text.h"
#include "console.h"
#include "file_replace.h"
#include "input_file.h"
#include "palette_source.h"
#include "repeated_colors.h"
#include "riff_palette_writer.h"
#include "run_reason.h"
#include "tool_frame.h"

namespace {

// The --verbose account of a choice: a Quantized image of 5000 colours gives "an image of 5000
// distinct colours, 16 chosen by quantizing"; a 256-entry ImageTable gives "an indexed image with
// a table of 256 colours, the first 16 taken"; taking 3 adds ", 13 filled in".
std::string describe(const PaletteChoice& choice) {
  const std::string count = std::to_string(choice.sourceColors);
  std::string text;
  switch (choice.origin) {
    case PaletteOrigin::CommandLine: text = count + " colours from the command line"; break;
    case PaletteOrigin::EditorFile:
      text = "a " + std::string(editorFormatName(choice.format)) + " of " + count + " colours";
      break;
    case PaletteOrigin::ImageTable:
      text = "an indexed image with a table of " + count + " colours";
      break;
    case PaletteOrigin::ImageColors: text = "an image of " + count + " distinct colours"; break;
    case PaletteOrigin::Quantized:
      text = "an image of " + count + " distinct colours, " + std::to_string(choice.taken) +
             " chosen by quantizing";
      break;
  }
  if (choice.taken < kPaletteColors)
    text += ", " + std::to_string(kPaletteColors - choice.taken) + " filled in";
  else if (choice.origin != PaletteOrigin::Quantized && choice.sourceColors > kPaletteColors)
    text += ", the first 16 taken";
  return text;
}

}  // namespace

int runPalgen(int argc, char** argv) {
  if (argc - 1 < 2) return showUsage(kPalgenUsage);
  const std::string outputPath = argv[1];
  const std::vector<std::string> sources(argv + 2, argv + argc);

  PaletteChoice choice;
  FileIdentity sourceFile;
  // A first source starting with '#' selects colour mode, in which every source must be a colour;
  // the emptiness test keeps [0] within the string.
  if (!sources[0].empty() && sources[0][0] == '#') {
    std::vector<uint32_t> colors;
    for (const std::string& text : sources) {
      auto color = parseHexColor(text, true);
      if (!color) {
        noteReason(text, "a colour is # and six hexadecimal digits");
        return fail("ERR! invalid colour '" + text + "'\n");
      }
      colors.push_back(*color);
    }
    // More than 16 colours are refused, not cut to 16.
    if (colors.size() > kPaletteColors) {
      noteReason(outputPath, std::to_string(colors.size()) + " colours given");
      return fail("ERR! more than 16 colours\n");
    }
    choice.origin = PaletteOrigin::CommandLine;
    choice.sourceColors = choice.taken = colors.size();
    choice.colors = fillPalette(colors);
  } else {
    // File mode takes exactly one source.
    if (sources.size() > 1) {
      noteReason(sources[1], "an argument after the source file");
      return fail("ERR! give either colours or one file\n");
    }
    if (!paletteFromFile(sources[0], choice))
      return fail("ERR! load from your palette or image file\n");
    // Only a file source has an identity; in colour mode sourceFile keeps its default.
    sourceFile = identityOf(sources[0]);
  }

  const std::vector<uint8_t> file = buildRiffPalette(choice.colors);
  // Checked after the source was read and before the output is opened, so writing the palette
  // cannot replace its source.
  if (sameFile(identityOf(outputPath), sourceFile)) {
    noteReason(outputPath, "is the source file");
    return fail("ERR! open your pal file\n");
  }
  FileReplacer output;
  if (!output.open(outputPath) || !output.commit(file.data(), file.size())) {
    noteFileError(output.error());
    return fail("ERR! open your pal file\n");
  }
  // The account and the repeated-colour warnings come only after the file is in place.
  noteAccount(outputPath + ": 16 colours from " + describe(choice));
  for (const std::string& note : repeatedColorNotes(choice.colors)) warn(outputPath, note);
  return reportOk();
}
