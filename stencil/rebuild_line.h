// The names in stencildump's printed stencilgen lines, made safe for sh.
//
// | character in a name          | written (POSIX systems)              |
// |------------------------------|--------------------------------------|
// | $  `  "  \                   | with a backslash before it, so that  |
// |                              | inside the line's double quotes sh   |
// |                              | reads it as itself                   |
// | a control character (0-31),  | never written: a prefix holding one  |
// | DEL (127)                    | is refused before any bitmap         |
// | anything else                | as it is                             |
//
// On Windows the names are written as they are.
#pragma once

#include <string>

// The name as it goes between the double quotes of a printed line.
std::string quotedName(const std::string& name);

// True when the prefix holds a character that no printed line may hold.
bool hasControlCharacter(const std::string& prefix);
