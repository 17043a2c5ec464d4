// Reading the vesk source as text: a carriage return directly followed by a
// line feed is one line feed (done here explicitly; streams on this platform
// do not). A source may hold at most kMaxSourceBytes characters, counted after
// that conversion; a longer one is refused as a whole rather than compiled
// without its end.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxSourceBytes = 60000;

enum class SourceRead {
  Ok,
  Unreadable,  // the file cannot be opened or read
  TooLong,     // more than kMaxSourceBytes characters; `source` holds the first ones
};

SourceRead readSourceFile(const std::string& path, std::string& source);
