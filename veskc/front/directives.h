// The eight directives: #define, #undef, #if, #ifdef, #ifndef, #elif, #else
// and #endif, with the stack of open conditional groups.
#pragma once

#include <array>
#include <cstdint>

#include "preprocessor.h"
#include "source_cursor.h"

constexpr int32_t kMaxCondDepth = 17;

struct CondLevel {
  bool active = false;  // lines of the group's current branch are processed
  bool open = false;    // an #elif or #else may still follow
  bool taken = false;   // some branch of the group has been active
};

// One level per #if, #ifdef or #ifndef not yet closed by #endif.
struct CondStack {
  std::array<CondLevel, kMaxCondDepth> levels{};
  int32_t depth = 0;
};

// True while lines are skipped: a group is open and its top level is not
// active.
bool isSkipping(const CondStack& conds);

// Executes the directive whose name follows at the cursor (just after "#");
// the cursor ends at the end of the logical line.
void executeDirective(Preprocessor& pp, CondStack& conds, SourceCursor cursor);
