// The macro table: lookups by name (the first entry in table order wins),
// appending and removing entries.
#pragma once

#include <string_view>

#include "preprocessor.h"

const Macro* findMacro(const Preprocessor& pp, std::string_view name);

// Appends an entry with this name, no parameters and an empty body. The
// caller checks that the table has room.
Macro& appendMacro(Preprocessor& pp, std::string_view name);

// Removes the first entry of this name, moving later entries down; a name
// that is not defined is ignored.
void removeMacro(Preprocessor& pp, std::string_view name);
