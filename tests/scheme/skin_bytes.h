// Skin definition files written byte by byte for the tests, independent of
// the tools' own writer: the count, the offsets, then the records. And the
// splitting of command lines into arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool_run.h"

struct SkinRecord {
  // Floor graf, floor mask, middle graf, middle mask, ceiling graf, ceiling
  // mask, wall graf, wall mask, code: the order of the command line.
  std::vector<uint16_t> ids = std::vector<uint16_t>(9, 0);
  std::vector<uint16_t> floor;
  std::vector<uint16_t> wall;

  bool operator==(const SkinRecord&) const = default;
};

// One record as stored: graf IDs, then mask IDs, the code, the two lists.
Bytes skinRecordBytes(const SkinRecord& record);

// A whole file with the records laid out one after the other.
Bytes skinFileBytes(const std::vector<SkinRecord>& records);

// A record with the given number of floor and wall ornate IDs.
SkinRecord skinRecordOfLists(size_t floorCount, size_t wallCount);

// The words of a command line, split at runs of blanks.
std::vector<std::string> splitWords(const std::string& line);
