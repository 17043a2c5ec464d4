// The standard streams on POSIX systems (see standard_streams.h).
#include "standard_streams.h"

#include <unistd.h>

#include <csignal>

void prepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool standardInputIsConsole() { return isatty(STDIN_FILENO) != 0; }

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
