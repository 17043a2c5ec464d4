// Macro expansion: copies text to `out`, keeping blanks (a backslash-line-feed
// pair becomes one line feed), dropping comments and replacing macro names by
// their bodies. While a macro's body is expanded, that macro is the context
// and its parameter names stand for the argument texts, which are inserted
// without being scanned again.
#pragma once

#include <string>
#include <vector>

#include "preprocessor.h"
#include "source_cursor.h"

// One expandText per nesting level counts against kMaxExpansionDepth, and
// every character it scans or appends against kMaxExpansionWork.
void expandText(Preprocessor& pp, SourceCursor cursor, std::string& out,
                const Macro* context = nullptr, const std::vector<std::string>* args = nullptr);
