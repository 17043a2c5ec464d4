// The readers of the editors' palette files: each works on the bytes held in
// memory, looks at nothing outside them and reads a line at a time.
#include "editor_palette.h"

#include <optional>

#include "ascii_case.h"
#include "byte_order.h"
#include "color_text.h"
#include "decoded_image.h"
#include "riff_reader.h"

namespace {

constexpr size_t kActBytes = 768;
constexpr size_t kActWithCountBytes = 772;

// Splits text into lines (LF or CR LF), each trimmed of spaces and tabs.
class Lines {
 public:
  Lines(const uint8_t* bytes, size_t size) : text_(reinterpret_cast<const char*>(bytes), size) {}

  bool next(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(position_, end - position_);
    position_ = end + 1;
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    return true;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  std::string_view text_;
  size_t position_ = 0;
};

// A decimal number 0-255 at the start of `text`, which moves past it and the
// blanks after it.
std::optional<uint32_t> takeChannel(std::string_view& text) {
  size_t digits = 0;
  uint32_t value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<uint32_t>(text[digits] - '0');
    if (value > 255) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  if (!text.empty() && text[0] != ' ' && text[0] != '\t') return std::nullopt;
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.remove_prefix(1);
  return value;
}

// "R G B" at the start of a line, anything after it ignored.
std::optional<uint32_t> takeRgb(std::string_view line) {
  auto red = takeChannel(line);
  if (!red) return std::nullopt;
  auto green = takeChannel(line);
  if (!green) return std::nullopt;
  auto blue = takeChannel(line);
  if (!blue) return std::nullopt;
  return makeColor(*red, *green, *blue);
}

bool startsWith(const uint8_t* bytes, size_t size, std::string_view prefix) {
  return size >= prefix.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes), prefix.size()) == prefix;
}

bool readRiff(const uint8_t* bytes, size_t size, std::vector<uint32_t>& colors) {
  RiffChunk riff, data;
  if (!findRiffChunk(bytes, size, 0, kRiffToEndOfFile, "RIFF", riff) || riff.size < 4) return false;
  if (!findRiffChunk(bytes, size, riff.dataOffset + 4, riff.dataOffset + riff.size, "data", data))
    return false;
  if (data.size < 4 || data.size > size - data.dataOffset) return false;
  const uint8_t* chunk = bytes + data.dataOffset;
  const uint32_t entries = readLe16(chunk + 2);
  if (readLe16(chunk) != 0x0300 || entries < 1 || entries > kMaxEditorColors) return false;
  if (data.size < 4 + 4 * entries) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = chunk + 4 + 4 * i;
    colors.push_back(makeColor(entry[0], entry[1], entry[2]));
  }
  return true;
}

bool readGpl(const uint8_t* bytes, size_t size, std::vector<uint32_t>& colors) {
  Lines lines(bytes, size);
  std::string_view line;
  if (!lines.next(line) || line != "GIMP Palette") return false;
  while (lines.next(line) && colors.size() < kMaxEditorColors) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] >= '0' && line[0] <= '9') {
      auto color = takeRgb(line);
      if (!color) return false;
      colors.push_back(*color);
    } else if (line.find(':') == std::string_view::npos) {
      return false;  // neither a colour nor a "Key: value" header line
    }
  }
  return !colors.empty();
}

bool readJasc(const uint8_t* bytes, size_t size, std::vector<uint32_t>& colors) {
  Lines lines(bytes, size);
  std::string_view line;
  if (!lines.next(line) || line != "JASC-PAL") return false;
  if (!lines.next(line) || line != "0100") return false;
  if (!lines.next(line)) return false;
  std::string_view countText = line;
  auto count = takeChannel(countText);  // at most 255 this way; 256 below
  uint32_t entries = 0;
  if (count && countText.empty()) {
    entries = *count;
  } else if (line == "256") {
    entries = 256;
  } else {
    return false;
  }
  if (entries < 1) return false;
  while (colors.size() < entries) {
    if (!lines.next(line)) return false;
    auto color = takeRgb(line);
    if (!color) return false;
    colors.push_back(*color);
  }
  return true;
}

bool looksLikeImage(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, "BM") || startsWith(bytes, size, "\x89PNG") ||
         startsWith(bytes, size, "GIF8") || startsWith(bytes, size, "\xFF\xD8\xFF");
}

bool readAct(const uint8_t* bytes, size_t size, std::vector<uint32_t>& colors) {
  uint32_t entries = kMaxEditorColors;
  if (size == kActWithCountBytes) {
    entries = bytes[kActBytes] << 8 | bytes[kActBytes + 1];
    if (entries < 1 || entries > kMaxEditorColors) return false;
  } else if (size != kActBytes) {
    return false;
  }
  for (uint32_t i = 0; i < entries; ++i)
    colors.push_back(makeColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
  return true;
}

bool readHexList(const uint8_t* bytes, size_t size, std::vector<uint32_t>& colors) {
  Lines lines(bytes, size);
  std::string_view line;
  while (lines.next(line) && colors.size() < kMaxEditorColors) {
    if (line.empty() || line[0] == ';') continue;
    auto color = parseHexColor(line, line[0] == '#');
    if (!color) return false;
    colors.push_back(*color);
  }
  return !colors.empty();
}

bool endsWithAct(std::string_view name) {
  return name.size() >= 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".act");
}

}  // namespace

bool readEditorPalette(const uint8_t* bytes, size_t size, std::string_view name,
                       EditorPalette& palette) {
  EditorPalette read;
  bool ok = false;
  if (startsWith(bytes, size, "RIFF")) {
    read.format = EditorFormat::Riff;
    ok = readRiff(bytes, size, read.colors);
  } else if (startsWith(bytes, size, "GIMP Palette")) {
    read.format = EditorFormat::Gpl;
    ok = readGpl(bytes, size, read.colors);
  } else if (startsWith(bytes, size, "JASC-PAL")) {
    read.format = EditorFormat::Jasc;
    ok = readJasc(bytes, size, read.colors);
  } else if ((size == kActBytes || size == kActWithCountBytes) &&
             (endsWithAct(name) || !looksLikeImage(bytes, size))) {
    read.format = EditorFormat::Act;
    ok = readAct(bytes, size, read.colors);
  } else if (!looksLikeImage(bytes, size)) {
    read.format = EditorFormat::HexList;
    ok = readHexList(bytes, size, read.colors);
  }
  if (!ok || read.colors.empty()) return false;
  palette = std::move(read);
  return true;
}

std::string_view editorFormatName(EditorFormat format) {
  switch (format) {
    case EditorFormat::Riff: return "RIFF palette";
    case EditorFormat::Gpl: return "GIMP palette";
    case EditorFormat::Jasc: return "JASC palette";
    case EditorFormat::Act: return "Photoshop colour table";
    case EditorFormat::HexList: return "hex colour list";
  }
  return "";
}
