// Turning a palette file or an image into palgen's 16 colours.
#include "palette_source.h"

#include <algorithm>
#include <unordered_set>

#include "image_loader.h"
#include "image_signature.h"
#include "input_file.h"
#include "median_cut.h"
#include "quantizer.h"
#include "run_reason.h"
#include "stored_color_table.h"

// Any shortfall is filled from kFillColors, skipping colours among the entries so far; the given
// colours themselves are not deduplicated. With 16 distinct fill colours, 16 - taken of them are
// always free. For black and white, black is skipped and entries 2-15 get maroon through cyan.
PaletteColors fillPalette(const std::vector<uint32_t>& colors) {
  PaletteColors palette{};
  const size_t taken = std::min(colors.size(), palette.size());
  std::copy(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(taken), palette.begin());
  size_t next = taken;
  for (uint32_t fill : kFillColors) {
    if (next == palette.size()) break;
    const auto end = palette.begin() + static_cast<std::ptrdiff_t>(next);
    if (std::find(palette.begin(), end, fill) == end) palette[next++] = fill;
  }
  return palette;
}

namespace {

bool everyPixelIn(const DecodedImage& image, const std::vector<uint32_t>& colors) {
  const std::unordered_set<uint32_t> known(colors.begin(), colors.end());
  // Pixels are compared on their low 24 bits; table entries as stored.
  return std::all_of(image.colors.begin(), image.colors.end(),
                     [&known](uint32_t color) { return known.count(color & 0xFFFFFF) != 0; });
}

}  // namespace

PaletteChoice paletteFromImage(const DecodedImage& image, const std::vector<uint32_t>& table) {
  PaletteChoice choice;
  if (!table.empty()) {
    std::vector<uint32_t> first(
        table.begin(), table.begin() + static_cast<std::ptrdiff_t>(
                                           std::min<size_t>(table.size(), kPaletteColors)));
    // A table of at most 16 entries is taken whatever the pixels; a longer one only when every
    // pixel uses its first 16, otherwise the table is ignored and the pixels decide.
    if (table.size() <= kPaletteColors || everyPixelIn(image, first)) {
      choice.origin = PaletteOrigin::ImageTable;
      choice.sourceColors = table.size();
      choice.taken = first.size();
      choice.colors = fillPalette(first);
      return choice;
    }
  }
  const std::vector<ColorCount> histogram =
      colorHistogram(image.colors.data(), image.colors.size());
  // Holds the distinct colour count on both paths below, quantized included.
  choice.sourceColors = histogram.size();
  if (histogram.size() <= kPaletteColors) {
    std::vector<uint32_t> seen;
    for (uint32_t color : image.colors) {
      color &= 0xFFFFFF;
      if (std::find(seen.begin(), seen.end(), color) == seen.end()) seen.push_back(color);
      // The histogram holds each distinct colour once, so the scan stops once all have been seen;
      // the order is first appearance in the pixels.
      if (seen.size() == histogram.size()) break;
    }
    choice.origin = PaletteOrigin::ImageColors;
    choice.taken = seen.size();
    choice.colors = fillPalette(seen);
    return choice;
  }
  std::vector<uint32_t> cut = quantizePalette(histogram, kPaletteColors);
  choice.origin = PaletteOrigin::Quantized;
  choice.taken = cut.size();
  // Fewer colours than 16 from the quantizer are filled up like any other source.
  choice.colors = fillPalette(cut);
  return choice;
}

bool paletteFromFile(const std::string& path, PaletteChoice& choice) {
  BulkBytes bytes;
  if (readInputFileNoted(path, kMaxImageFileBytes, bytes) != InputRead::Ok) return false;
  EditorPalette editor;
  std::string refusal;
  if (readEditorPalette(bytes.data(), bytes.size(), path, editor, &refusal)) {
    choice = PaletteChoice{};
    choice.origin = PaletteOrigin::EditorFile;
    choice.format = editor.format;
    choice.sourceColors = editor.entries;
    choice.taken = std::min<size_t>(editor.colors.size(), kPaletteColors);
    choice.colors = fillPalette(editor.colors);
    return true;
  }
  // A non-empty refusal means the bytes were taken for an editor palette but rejected, so they are
  // not tried as an image.
  if (!refusal.empty()) {
    noteReason(path, refusal);
    return false;
  }
  DecodedImage image;
  if (!decodePicture(bytes.data(), bytes.size(), image, kPaletteImageLimits)) {
    // Bytes with no known image signature get the general reason; otherwise the decoder's own
    // failure is reported.
    noteReason(path, imageSignatureOf(bytes.data(), bytes.size()) == ImageSignature::None
                         ? "neither a palette file of a known kind nor an image the suite reads"
                         : imageFailureReason());
    return false;
  }
  choice = paletteFromImage(image, storedColorTable(bytes.data(), bytes.size(), image));
  return true;
}
