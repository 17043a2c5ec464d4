// Names in printed cmd lines (see shell_line.h): written as they are, as
// Windows file names cannot hold a double quote or a control character.
#include "shell_line.h"

std::string shellQuoted(const std::string& name) { return name; }

bool shellLineRefuses(const std::string&) { return false; }
