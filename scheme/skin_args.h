// The skin definition on schemegen's command line: nine IDs, then a bracketed
// list of floor ornate IDs and a bracketed list of wall ornate IDs, each
// bracket a separate argument:
//
//   1 2 3 4 5 6 7 8 9 ( 10 11 ) ( )
//
// The IDs must be whole base-10 numbers other than -1; ornate IDs may be any
// whole number but 65537. Both are stored as their low 16 bits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "skin_file.h"

// argv[kSkinArgsFirst] is the first ID, after the file name and the mode.
constexpr int kSkinArgsFirst = 3;

struct SkinArgs {
  std::array<int32_t, kSkinIdCount> ids{};  // command-line order
  std::vector<int32_t> floorOrnates;
  std::vector<int32_t> wallOrnates;
};

// Reads the skin definition from argv[kSkinArgsFirst] on; argc counts the
// program name, and at least the nine IDs and the first bracket are there.
// Returns nullptr, or the message of the first argument that is wrong.
const char* parseSkinArgs(int argc, char** argv, SkinArgs& args);

// Fills the next free slot of `table` (which has one) in record order. False
// when an ornate list is too long to be written.
bool appendSkinDef(SkinTable& table, const SkinArgs& args);
