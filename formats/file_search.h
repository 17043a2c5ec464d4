// Resolving a file name given on the command line.
//
// A name that reaches an existing file from the current directory becomes that
// file's absolute path; any other name stays as typed. No other directory is
// searched, so a tool never writes to a same-named file found somewhere else.
#pragma once

#include <string>

std::string resolveCommandLineName(const std::string& name);

// True when something exists at `path` (a file, a directory, ...).
bool pathExists(const std::string& path);
