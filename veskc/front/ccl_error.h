// The compiler's only error path. Any stage throws a CCLError through
// raiseError wherever it detects a fault; the exception passes up to the
// stage's top level, which writes one diagnostic and makes the run fail.
// Nothing tries to recover: the first error ends the compilation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CCLError {
  uint32_t code = 0;  // 1 to 80; see error_messages.h
  std::string text;   // inserted at the message's %s; empty when none is given
};

[[noreturn]] void raiseError(uint32_t code, std::string_view text = {});
