// Ends a run whose allocation failed, on Windows (out_of_memory.h).
#include "out_of_memory.h"

#include <windows.h>

void endRunOutOfMemory(const char* message, size_t size, void (*cleanup)()) {
  DWORD written = 0;
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE)
    WriteFile(error, message, static_cast<DWORD>(size), &written, nullptr);
  if (cleanup != nullptr) cleanup();
  ExitProcess(1);
}
