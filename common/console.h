// Console conventions of the mask, picture and skin definition tools: the usage
// text on standard error followed by the wait of tool_frame.h (one character,
// read only from a terminal), one "ERR! " message per failure, "OK" after a
// written file. Streams are byte streams. Each tool's main starts with
// startTool() and ends with finishStandardOutput() (tool_frame.h).
#pragma once

#include <string_view>

// Writes the usage text to standard error, waits (waitAfterUsage) and returns
// the exit status 1.
int showUsage(std::string_view text);

// Writes `message` to standard error as it stands and returns the exit status 1.
int fail(std::string_view message);

// Writes "NAME: FILE: TEXT" and a newline to standard error (NAME the
// tool's): a warning of a run that goes on.
void warn(std::string_view file, std::string_view text);

// Writes "OK" and a newline to standard output and returns the exit status 0.
int reportOk();
