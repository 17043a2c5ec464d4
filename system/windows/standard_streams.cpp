// The standard streams on Windows (see standard_streams.h).
#include "standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// A missing or invalid handle, or one redirected to a file or pipe, fails GetConsoleMode, so only
// a real console counts.
bool isConsole(DWORD which) {
  DWORD mode;
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// Binary mode keeps the C runtime from translating line ends, so bytes pass through unchanged.
void prepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool standardInputIsConsole() { return isConsole(STD_INPUT_HANDLE); }

bool standardOutputIsTerminal() { return isConsole(STD_OUTPUT_HANDLE); }
