// The new-handler of every tool: one message, temporaries removed, exit 1.
// The message is chosen here; writing it and ending the process is the
// seam's part (run_end.h).
#include "out_of_memory.h"

#include "run_end.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

// Longest message: a tool name and ": out of memory\n".
constexpr size_t kMaxMessage = 96;

char gMessage[kMaxMessage];
size_t gMessageSize = 0;

void outOfMemory() { endRunAtOnce(gMessage, gMessageSize); }

void setMessage(std::string_view text) {
  gMessageSize = std::min(text.size(), kMaxMessage);
  text.copy(gMessage, gMessageSize);
}

}  // namespace

void installOutOfMemoryHandler(std::string_view toolName) {
  if (toolName == "beastpack") {
    setMessage("*ERR* out of memory.\n");
  } else if (toolName == "veskc" || toolName == "veskrun") {
    setMessage(std::string(toolName) + ": out of memory\n");
  } else {
    setMessage("ERR! out of memory\n");
  }
  std::set_new_handler(outOfMemory);
}
