// Names inside the double quotes of a command line that a tool prints for
// the system's shell to run again (stencildump's stencilgen lines).
//
// | character in a name          | sh (POSIX systems)                   | cmd (Windows)        |
// |------------------------------|--------------------------------------|----------------------|
// | $  `  "  \                   | a backslash before it, so that sh    | as it is (`\` is the |
// |                              | reads it as itself inside the quotes | folder separator)    |
// | a control character (0-31),  | never written: a name holding one is | cannot be in a file  |
// | DEL (127)                    | refused before anything is written   | name; DEL as it is   |
// | anything else                | as it is                             | as it is             |
//
// Which shell the lines are for is the system's fact (command_shell.h); both
// rules are plain text work and live here, so each is tested on every system.
#pragma once

#include <string>

#include "command_shell.h"

// The name as it goes between the double quotes of a printed line.
std::string shellQuoted(const std::string& name, CommandShell shell = systemCommandShell());

// True when the name holds a character that no printed line may hold.
bool shellLineRefuses(const std::string& name, CommandShell shell = systemCommandShell());
