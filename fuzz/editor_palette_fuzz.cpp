// Fuzz target: the readers of editors' palette files (GIMP, JASC, .act, hex
// and Paint.NET lists, RIFF with 1 to 256 entries) and of images' colour
// tables (PNG PLTE, GIF global and local tables). Each works on bytes in
// memory: a read either fails, leaving the caller's palette alone (with a
// reason, or none for bytes that start like no palette), or gives 1 to 256
// colours of 24 bits and a count of at least as many; a table is empty or 1
// to 256 entries.
#include <string>
#include <string_view>

#include "editor_palette.h"
#include "fuzz_target.h"
#include "stored_color_table.h"

namespace {

void checkColors(const std::vector<uint32_t>& colors, const char* what) {
  fuzzExpect(colors.size() <= kMaxEditorColors, what);
  for (uint32_t color : colors) fuzzExpect(color <= 0xFFFFFF, "colours have 24 bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (std::string_view name : {"p.pal", "p.act"}) {
    EditorPalette palette;
    palette.colors = {0xABCDEF};
    std::string refusal = "unset";
    if (readEditorPalette(data, size, name, palette, &refusal)) {
      fuzzExpect(!palette.colors.empty(), "a palette has a colour");
      checkColors(palette.colors, "at most 256 colours");
      fuzzExpect(palette.entries >= palette.colors.size(), "every colour kept is counted");
      fuzzExpect(refusal == "unset", "a palette read has no refusal");
      if (palette.format == EditorFormat::Act)
        fuzzExpect(size == 768 || size == 772, "a colour table is 768 or 772 bytes");
    } else {
      fuzzExpect(palette.colors == std::vector<uint32_t>{0xABCDEF},
                 "a failed read leaves the palette unchanged");
      fuzzExpect(refusal != "unset", "a failed read gives its reason, or none");
    }
  }
  checkColors(pngColorTable(data, size), "a PNG table holds at most 256 entries");
  checkColors(gifColorTable(data, size), "a GIF table holds at most 256 entries");
  return 0;
}
