// Ends a run whose allocation failed, on POSIX (out_of_memory.h).
#include "out_of_memory.h"

#include <unistd.h>

void endRunOutOfMemory(const char* message, size_t size, void (*cleanup)()) {
  (void)!write(STDERR_FILENO, message, size);
  if (cleanup != nullptr) cleanup();
  _exit(1);
}
