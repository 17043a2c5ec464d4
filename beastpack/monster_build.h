// A whole beastpack run, from the two command-line names to the written file.
#pragma once

#include <string>
#include <string_view>

// The usage text, ending in its "Press ENTER" line.
std::string_view beastpackUsage();

// Writes the usage text to standard error, waits (waitAfterUsage of
// tool_frame.h: one character, read only from a terminal) and returns the
// exit status 1.
int showBeastpackUsage();

// Builds the monster graphics file `outputName` from the definition file
// `definitionName`, printing progress on standard output. Returns the exit
// status for the failures it reports itself; the failure types of failures.h
// are left to the caller.
// When `depfileName` is not empty, a dependency file (depfile.h) naming the
// definition file and every picture read is written there after the monster
// file, replaced whole like it.
int buildMonsterGraphics(const std::string& outputName, const std::string& definitionName,
                         const std::string& depfileName = "");
