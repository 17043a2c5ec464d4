// Escaping of the names in stencildump's printed lines (see rebuild_line.h).
#include "rebuild_line.h"

std::string quotedName(const std::string& name) {
#ifdef _WIN32
  return name;
#else
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    // These four keep a special meaning inside sh double quotes, so each gets a backslash: a$b
    // becomes a\$b.
    if (c == '$' || c == '`' || c == '"' || c == '\\') text.push_back('\\');
    text.push_back(c);
  }
  return text;
#endif
}

bool hasControlCharacter(const std::string& prefix) {
#ifdef _WIN32
  (void)prefix;
  return false;
#else
  for (char c : prefix)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
#endif
}
