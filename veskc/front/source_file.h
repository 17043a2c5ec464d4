// Reading the vesk source: at most kMaxSourceBytes characters, read as text,
// so a carriage return directly followed by a line feed is one line feed
// (done here explicitly; streams on this platform do not). Characters beyond
// the limit are ignored without notice.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxSourceBytes = 60000;

// False when the file cannot be opened or read.
bool readSourceFile(const std::string& path, std::string& source);
