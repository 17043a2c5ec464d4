// The command shell of POSIX systems (command_shell.h).
#include "command_shell.h"

CommandShell systemCommandShell() { return CommandShell::Sh; }
