// Names in printed command lines (see shell_line.h).
#include "shell_line.h"

std::string shellQuoted(const std::string& name, CommandShell shell) {
  if (shell == CommandShell::Cmd) return name;
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    // A backslash goes before each of the four characters that sh still reads inside double
    // quotes. For example, a$b becomes a\$b.
    if (c == '$' || c == '`' || c == '"' || c == '\\') text.push_back('\\');
    text.push_back(c);
  }
  return text;
}

// Under sh, any control character (0-31) or DEL refuses the name; cmd refuses nothing here.
bool shellLineRefuses(const std::string& name, CommandShell shell) {
  if (shell == CommandShell::Cmd) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}
