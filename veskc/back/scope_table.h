// The scope table: one stack of names shared by the declared words, the
// parameters of the word being parsed and its live local variables. Entries
// are appended and removed only at the end; a lookup finds the newest entry
// of a name, so a local hides a parameter or word of the same name.
#pragma once

#include <cstdint>

#include "parser.h"

// Appends an entry; raises error 27 when the table is full. A Locvar entry
// raises maxLocvars to the number of Locvar entries now present.
void addScopeEntry(Parser& p, int32_t name, int32_t level, ScopeClass scopeClass);

// The newest entry with `name`, or nullptr.
const ScopeEntry* findScopeEntry(const Parser& p, int32_t name);

// The number of Parm entries before the oldest Parm entry of `name` (its
// position in the parameter list), or -1.
int32_t parmOrdinal(const Parser& p, int32_t name);

// The slot of local variable `name`: the number of Locvar entries before the
// newest Locvar entry of that name, so an inner declaration shadows an outer
// one until its block ends. -1 when there is none.
int32_t locvarOrdinal(const Parser& p, int32_t name);

// Removes the entries at the end whose level is at least `level`.
void popScope(Parser& p, int32_t level);

// The first Userdef record declared with `name`, or nullptr.
const Userdef* findUserdef(const Parser& p, int32_t name);
