// Writing the names of a beastpack run's files in Makefile syntax.
#include "depfile.h"

#include <filesystem>
#include <system_error>

std::string escapeForMake(const std::string& name) {
  std::string text;
  for (char c : name) {
    if (c == ' ' || c == '#') text += '\\';
    if (c == '$') text += '$';
    text += c;
  }
  return text;
}

std::string makeDepfileText(const std::string& target,
                            const std::vector<std::string>& prerequisites) {
  std::string text = escapeForMake(target) + ":";
  // Each prerequisite opens a continued line: target "m.bin" with "d.ini" gives "m.bin: \\\n
  // d.ini\n".
  for (const std::string& name : prerequisites) text += " \\\n  " + escapeForMake(name);
  return text + "\n";
}

std::string absoluteName(const std::string& name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(name, error);
  // When the current folder cannot be found, the name is kept as given.
  if (error) return name;
  return path.lexically_normal().string();
}
