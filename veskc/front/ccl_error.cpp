// raiseError: builds the CCLError and throws it by value.
#include "ccl_error.h"

void raiseError(uint32_t code, std::string_view text) { throw CCLError{code, std::string(text)}; }
