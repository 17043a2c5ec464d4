// Logical lines and the skipping of blanks and comments, the two scans the
// whole preprocessor is built on.
//
// A logical line runs to and including the next line feed (or the end of the
// source); a backslash directly before a line feed continues it, and two
// backslashes are a pair that belongs to the line. Any other backslash is
// error 58, inside comments too.
#pragma once

#include <cstddef>
#include <string>

#include "source_cursor.h"

// The index just after the logical line that starts at `start`.
size_t readLogicalLine(const char* source, size_t start, size_t length);

// Passes blanks, backslash-line-feed pairs, block comments (to the next "*/"
// within the cursor, else to its end) and line comments (to and including the
// next line feed, else to the end). With `copy`, the blanks are appended to it
// and each backslash-line-feed pair as one line feed; comments are dropped
// either way.
void skipBlanksAndComments(SourceCursor& cursor, std::string* copy = nullptr);
