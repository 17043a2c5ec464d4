// The reason line --verbose gives for an input that could not be read.
#pragma once

#include <cstddef>
#include <string>

#include "input_file.h"

// readInputFile's result as a short text: the system's error text for a
// missing or unreadable file (errno as the read left it), the cap for a file
// over it.
std::string inputReadReason(InputRead result, int error, size_t cap);
