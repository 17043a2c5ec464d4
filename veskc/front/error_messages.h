// The table of compile-error codes and their messages. A message is a
// printf-style format whose one %s, where it has one, takes the error's text;
// a code without a message reads "(Undefined)\n".
#pragma once

#include <cstdint>
#include <string>

#include "ccl_error.h"

constexpr uint32_t kMaxErrorCode = 80;

// The message format of `code`, or nullptr when the code has none.
const char* errorMessageFormat(uint32_t code);

// The message of `error` with its text at the %s, or "(Undefined)\n". The
// text is inserted as %s inserts a C string: up to its first zero byte.
std::string formatErrorMessage(const CCLError& error);
