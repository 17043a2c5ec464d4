// Finding the entries of each repeated colour.
#include "repeated_colors.h"

#include "color_text.h"

namespace {

// "0", "0 and 5", "0, 5 and 9" (with `last` "and" or "or").
std::string listed(const std::vector<size_t>& entries, std::string_view last) {
  // With one entry nothing is added; from the second on, the separator is ", " except before the
  // last entry, which gets `last` between spaces, so {1, 2, 9} with "and" gives "1, 2 and 9".
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += i + 1 == entries.size() ? " " + std::string(last) + " " : ", ";
    text += std::to_string(entries[i]);
  }
  return text;
}

}  // namespace

std::vector<std::string> repeatedColorNotes(const std::array<uint32_t, kPaletteColors>& colors) {
  std::vector<std::string> notes;
  for (size_t first = 0; first < colors.size(); ++first) {
    std::vector<size_t> entries;
    for (size_t i = 0; i < colors.size(); ++i)
      if ((colors[i] & 0xFFFFFF) == (colors[first] & 0xFFFFFF)) entries.push_back(i);
    // Only the lowest entry of a group writes the note, so each repeated colour gives exactly one
    // note; later members find an earlier entry at the front and are skipped.
    if (entries.size() < 2 || entries.front() != first) continue;
    // Every entry but the highest, the ones the lookup never gives.
    const std::vector<size_t> lower(entries.begin(), entries.end() - 1);
    notes.push_back("entries " + listed(entries, "and") + " are " +
                    (entries.size() == 2 ? "both " : "all ") + hexColorText(colors[first]) +
                    ": the colour lookup gives " + std::to_string(entries.back()) + ", never " +
                    listed(lower, "or"));
  }
  return notes;
}
