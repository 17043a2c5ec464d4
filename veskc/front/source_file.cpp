// readSourceFile. One character past the limit is read, so that a source of
// exactly kMaxSourceBytes characters is told from a longer one.
#include "source_file.h"

#include <cstdio>

SourceRead readSourceFile(const std::string& path, std::string& source) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return SourceRead::Unreadable;
  source.clear();
  while (source.size() <= kMaxSourceBytes) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n') c = '\n';
      else if (next != EOF) std::ungetc(next, file);
    }
    source.push_back(static_cast<char>(c));
  }
  bool readOk = !std::ferror(file);
  std::fclose(file);
  if (!readOk) return SourceRead::Unreadable;
  if (source.size() > kMaxSourceBytes) {
    source.resize(kMaxSourceBytes);
    return SourceRead::TooLong;
  }
  return SourceRead::Ok;
}
