// readSourceFile. One character past the limit is read, so that a source of
// exactly kMaxSourceBytes characters is told from a longer one.
//
// The bytes are read with one block read into a static buffer (only the pages
// the file fills are ever touched) and the carriage returns folded in place.
// kMaxSourceBytes + 1 characters take at most twice as many bytes, and one
// byte more shows whether a carriage return at the end of those is followed
// by a line feed.
#include "source_file.h"

#include <cstdio>

namespace {

constexpr size_t kMaxRawBytes = 2 * (kMaxSourceBytes + 1) + 1;
char gRawSource[kMaxRawBytes];

}  // namespace

SourceRead readSourceFile(const std::string& path, std::string& source) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return SourceRead::Unreadable;
  const size_t raw = std::fread(gRawSource, 1, kMaxRawBytes, file);
  bool readOk = !std::ferror(file);
  std::fclose(file);
  if (!readOk) return SourceRead::Unreadable;

  size_t length = 0;
  for (size_t at = 0; at < raw && length <= kMaxSourceBytes; ++at) {
    char c = gRawSource[at];
    if (c == '\r' && at + 1 < raw && gRawSource[at + 1] == '\n') {
      c = '\n';
      ++at;
    }
    gRawSource[length++] = c;
  }
  source.assign(gRawSource, length);
  if (source.size() > kMaxSourceBytes) {
    source.resize(kMaxSourceBytes);
    return SourceRead::TooLong;
  }
  return SourceRead::Ok;
}
