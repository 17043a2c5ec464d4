// The readers of the editors' palette files: each works on the bytes held in
// memory, looks at nothing outside them and reads a line at a time. A reader
// that finds its format broken says where: the line's number and the line
// itself, cut short and with control characters shown as "?".
#include "editor_palette.h"

#include <optional>

#include "ascii_case.h"
#include "byte_order.h"
#include "color_text.h"
#include "decoded_image.h"
#include "image_signature.h"
#include "riff_reader.h"

namespace {

constexpr size_t kActBytes = 768;
constexpr size_t kActWithCountBytes = 772;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A line quoted in a refusal shows at most this many characters.
constexpr size_t kShownLineChars = 40;

// Splits text into lines (LF or CR LF), each trimmed of spaces and tabs, and
// counts them from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool next(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(position_, end - position_);
    position_ = end + 1;
    ++number_;
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    return true;
  }

  // The number of the line next() gave last.
  size_t number() const { return number_; }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  std::string_view text_;
  size_t position_ = 0;
  size_t number_ = 0;
};

// `line` in double quotes for a refusal.
std::string quoted(std::string_view line) {
  std::string text = "\"";
  for (size_t i = 0; i < line.size() && i < kShownLineChars; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    text += (c < 32 || c == 127) ? '?' : line[i];
  }
  if (line.size() > kShownLineChars) text += "...";
  return text + "\"";
}

// "FORMAT, line N: \"LINE\" WHAT".
std::string atLine(EditorFormat format, const Lines& lines, std::string_view line,
                   std::string_view what) {
  return std::string(editorFormatName(format)) + ", line " + std::to_string(lines.number()) + ": " +
         quoted(line) + " " + std::string(what);
}

std::string withoutColors(EditorFormat format) {
  return "a " + std::string(editorFormatName(format)) + " header without colours";
}

// A decimal number of at most `digits` digits, the whole of `text`.
std::optional<uint32_t> decimal(std::string_view text, size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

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

constexpr std::string_view kNotRgb = "is not a colour of three numbers from 0 to 255";

// Keeps the first kMaxEditorColors colours and counts them all.
void addColor(EditorPalette& read, uint32_t color) {
  if (read.colors.size() < kMaxEditorColors) read.colors.push_back(color);
  ++read.entries;
}

bool readRiff(const uint8_t* bytes, size_t size, EditorPalette& read, std::string& refusal) {
  auto refuse = [&refusal](const std::string& why) {
    refusal = "RIFF palette: " + why;
    return false;
  };
  RiffChunk riff, data;
  if (!findRiffChunk(bytes, size, 0, kRiffToEndOfFile, "RIFF", riff) || riff.size < 4)
    return refuse("RIFF chunk cut short");
  if (!findRiffChunk(bytes, size, riff.dataOffset + 4, riff.dataOffset + riff.size, "data", data))
    return refuse("no \"data\" chunk in the RIFF chunk");
  if (data.size < 4 || data.size > size - data.dataOffset)
    return refuse("\"data\" chunk cut short");
  const uint8_t* chunk = bytes + data.dataOffset;
  const uint32_t version = readLe16(chunk);
  const uint32_t entries = readLe16(chunk + 2);
  if (version != 0x0300) return refuse("version " + std::to_string(version) + ", not 768 (0x0300)");
  if (entries < 1 || entries > kMaxEditorColors)
    return refuse(std::to_string(entries) + " entries, not 1 to 256");
  if (data.size < 4 + 4 * entries) return refuse("entries past the \"data\" chunk");
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = chunk + 4 + 4 * i;
    addColor(read, makeColor(entry[0], entry[1], entry[2]));
  }
  return true;
}

// Header lines ("Name: ...", "Columns: 16", Aseprite's "Channels: RGBA") come
// before the first colour; after it only colours, comments and blank lines.
bool readGpl(std::string_view text, EditorPalette& read, std::string& refusal) {
  constexpr EditorFormat kFormat = EditorFormat::Gpl;
  Lines lines(text);
  std::string_view line;
  if (!lines.next(line) || line != "GIMP Palette") {
    refusal = atLine(kFormat, lines, line, "is not \"GIMP Palette\"");
    return false;
  }
  while (lines.next(line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] >= '0' && line[0] <= '9') {
      auto color = takeRgb(line);
      if (!color) {
        refusal = atLine(kFormat, lines, line, kNotRgb);
        return false;
      }
      addColor(read, *color);
    } else if (read.entries == 0 && line.find(':') != std::string_view::npos) {
      continue;  // a header line
    } else {
      refusal = atLine(kFormat, lines, line,
                       read.entries == 0 ? "is neither a colour nor a header line"
                                         : "is neither a colour nor a comment");
      return false;
    }
  }
  if (read.entries == 0) {
    refusal = withoutColors(kFormat);
    return false;
  }
  return true;
}

// Lines after the last counted colour are not read.
bool readJasc(std::string_view text, EditorPalette& read, std::string& refusal) {
  constexpr EditorFormat kFormat = EditorFormat::Jasc;
  Lines lines(text);
  std::string_view line;
  if (!lines.next(line) || line != "JASC-PAL") {
    refusal = atLine(kFormat, lines, line, "is not \"JASC-PAL\"");
    return false;
  }
  if (!lines.next(line)) {
    refusal = withoutColors(kFormat);
    return false;
  }
  if (line != "0100") {
    refusal = atLine(kFormat, lines, line, "is not the version 0100");
    return false;
  }
  const std::optional<uint32_t> count = lines.next(line) ? decimal(line, 3) : 0u;
  if (count == 0u) {
    refusal = withoutColors(kFormat);
    return false;
  }
  if (!count || *count > kMaxEditorColors) {
    refusal = atLine(kFormat, lines, line, "is not a count of 1 to 256 colours");
    return false;
  }
  while (read.entries < *count) {
    if (!lines.next(line)) {
      refusal = read.entries == 0 ? withoutColors(kFormat)
                                  : "a " + std::string(editorFormatName(kFormat)) +
                                        " that ends after " + std::to_string(read.entries) +
                                        " of its " + std::to_string(*count) + " colours";
      return false;
    }
    auto color = takeRgb(line);
    if (!color) {
      refusal = atLine(kFormat, lines, line, kNotRgb);
      return false;
    }
    addColor(read, *color);
  }
  return true;
}

// A hex list or a Paint.NET palette: its first colour line tells which, and
// every other colour line must be of the same kind. False with `refusal`
// empty when the text is no such list at all (its first line that is not a
// comment is no colour).
bool readColorList(std::string_view text, EditorPalette& read, std::string& refusal) {
  Lines lines(text);
  std::string_view line;
  bool comments = false;
  while (lines.next(line)) {
    if (line.empty()) continue;
    if (line[0] == ';') {
      comments = true;
      continue;
    }
    if (read.entries == 0) {
      if (parseArgbColor(line))
        read.format = EditorFormat::PaintNet;
      else if (parseHexColor(line, line[0] == '#'))
        read.format = EditorFormat::HexList;
      else
        return false;
    }
    auto color = read.format == EditorFormat::PaintNet ? parseArgbColor(line)
                                                       : parseHexColor(line, line[0] == '#');
    if (!color) {
      refusal = atLine(read.format, lines, line,
                       read.format == EditorFormat::PaintNet
                           ? "is not a colour of eight hexadecimal digits, aarrggbb"
                           : "is not a colour of six hexadecimal digits, #rrggbb or rrggbb");
      return false;
    }
    addColor(read, *color);
  }
  if (read.entries == 0 && comments) refusal = "a colour list of comments without colours";
  return read.entries > 0;
}

bool readAct(const uint8_t* bytes, size_t size, EditorPalette& read, std::string& refusal) {
  uint32_t entries = kMaxEditorColors;
  if (size == kActWithCountBytes) {
    entries = bytes[kActBytes] << 8 | bytes[kActBytes + 1];
    if (entries < 1 || entries > kMaxEditorColors) {
      refusal = std::string(editorFormatName(EditorFormat::Act)) + ": a count of " +
                std::to_string(entries) + ", not 1 to 256";
      return false;
    }
  }
  for (uint32_t i = 0; i < entries; ++i)
    addColor(read, makeColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
  return true;
}

bool endsWithAct(std::string_view name) {
  return name.size() >= 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".act");
}

}  // namespace

bool readEditorPalette(const uint8_t* bytes, size_t size, std::string_view name,
                       EditorPalette& palette, std::string* refusal) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes), size);
  std::string_view text = raw;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  EditorPalette read;
  std::string why;
  bool ok = false;
  if (raw.starts_with("RIFF")) {
    read.format = EditorFormat::Riff;
    ok = readRiff(bytes, size, read, why);
  } else if (text.starts_with("GIMP Palette")) {
    read.format = EditorFormat::Gpl;
    ok = readGpl(text, read, why);
  } else if (text.starts_with("JASC-PAL")) {
    read.format = EditorFormat::Jasc;
    ok = readJasc(text, read, why);
  } else {
    ok = readColorList(text, read, why);
    if (!ok && (size == kActBytes || size == kActWithCountBytes) &&
        (endsWithAct(name) || imageSignatureOf(bytes, size) == ImageSignature::None)) {
      read = EditorPalette{};
      read.format = EditorFormat::Act;
      why.clear();
      ok = readAct(bytes, size, read, why);
    }
  }
  if (!ok || read.colors.empty()) {
    if (refusal != nullptr) *refusal = why;
    return false;
  }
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
    case EditorFormat::PaintNet: return "Paint.NET palette";
  }
  return "";
}
