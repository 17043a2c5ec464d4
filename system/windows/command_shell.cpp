// The command shell of Windows (command_shell.h).
#include "command_shell.h"

CommandShell systemCommandShell() { return CommandShell::Cmd; }
