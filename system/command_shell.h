// The shell that reads the command lines a program prints for its user to
// run again: sh on POSIX systems, cmd on Windows.
#pragma once

enum class CommandShell { Sh, Cmd };

CommandShell systemCommandShell();
