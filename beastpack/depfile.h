// The dependency file beastpack writes on request (`--depfile FILE`), so that
// a build rebuilds a monster file when its definition file or any picture it
// names changes, without the build listing the pictures itself.
//
// Makefile syntax, one rule on one logical line:
//
//   TARGET: PREREQUISITE PREREQUISITE ...\n
//
// The target is the monster file, the prerequisites are the definition file
// and every picture read, in the order read, each name absolute (the build may
// run the tool in another folder). Characters that make reads specially are
// escaped: a space as "\ ", "#" as "\#", "$" as "$$". Long lines are continued
// with " \\\n" after every name.
#pragma once

#include <string>
#include <vector>

// `name` as make reads it back.
std::string escapeForMake(const std::string& name);

// The whole dependency file.
std::string makeDepfileText(const std::string& target, const std::vector<std::string>& prerequisites);

// `name` made absolute against the current folder (unchanged when absolute).
std::string absoluteName(const std::string& name);
