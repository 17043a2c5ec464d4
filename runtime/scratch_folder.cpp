// Making and removing veskrun's scratch folder; see scratch_folder.h.
#include "scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

// An unset or empty TMPDIR falls back to /tmp.
bool ScratchFolder::make() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  std::error_code error;
  // A relative TMPDIR is made absolute here, so file() gives absolute names; on failure the error
  // code becomes errno, as make() promises.
  std::filesystem::path absolute = std::filesystem::absolute(base, error);
  if (error) {
    errno = error.value();
    return false;
  }
  std::string pattern = (absolute / "veskrun.XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable copy that ends in NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return false;
  path_ = name.data();
  return true;
}

std::string ScratchFolder::file(const char* name) const { return path_ + "/" + name; }

ScratchFolder::~ScratchFolder() {
  // path_ stays empty unless make() succeeded, so nothing is removed then.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
