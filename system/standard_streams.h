// What the system lets a tool know and set about its standard streams, for
// the tool frame (tool_frame.h).
//
// | call                      | POSIX                        | Windows                          |
// |---------------------------|------------------------------|----------------------------------|
// | prepareStandardStreams()  | SIGPIPE ignored: a closed    | standard input, output and error |
// |                           | pipe is a write error the    | in binary mode (_setmode), so    |
// |                           | tool reports                 | "\n" stays one byte and no byte  |
// |                           |                              | 0x1A ends an input               |
// | standardInputIsConsole()  | isatty(0)                    | GetConsoleMode succeeds on the   |
// |                           |                              | input handle (NUL, a character   |
// |                           |                              | device too, is no console)       |
// | standardOutputIsTerminal()| isatty(1)                    | GetConsoleMode succeeds on the   |
// |                           |                              | output handle                    |
#pragma once

void prepareStandardStreams();
bool standardInputIsConsole();
bool standardOutputIsTerminal();
