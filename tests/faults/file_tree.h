// What lies under a directory, to show that a run changed nothing: every
// entry by relative path with its mode, owner and bytes (a file), its target
// (a link) or its mode (a directory).
#pragma once

#include <map>
#include <string>
#include <vector>

using Tree = std::map<std::string, std::string>;

Tree snapshot(const std::string& root);

// The entries that differ between two snapshots ("removed x", "changed x",
// "added x").
std::vector<std::string> changes(const Tree& before, const Tree& after);

// Names of temporary files (".tw...") left anywhere under `root`.
std::vector<std::string> temporariesUnder(const std::string& root);
