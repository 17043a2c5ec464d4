// The line --verbose adds on standard error after a tool's own message, or as
// the account of a run that succeeded: "TOOL: FILE: TEXT\n".
#pragma once

#include <string_view>

void printVerbose(std::string_view tool, std::string_view file, std::string_view text);
