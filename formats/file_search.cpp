// File search for command-line names: only the current directory is looked at.
// The absolute path is formed by putting the current directory in front of a
// relative name; ".." and links are left for the system to follow, so the
// path names the very file that the typed name reaches.
#include "file_search.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

bool pathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string resolveCommandLineName(const std::string& name) {
  if (!pathExists(name)) return name;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(name, error);
  return error ? name : full.string();
}
