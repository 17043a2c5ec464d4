// The tests' own writer of skin definition files.
#include "skin_bytes.h"

#include <sstream>

Bytes skinRecordBytes(const SkinRecord& r) {
  Bytes out;
  for (size_t i : {0, 2, 4, 6, 1, 3, 5, 7, 8}) putU16(out, r.ids.at(i));
  putU16(out, static_cast<uint32_t>(r.floor.size()));
  for (uint16_t id : r.floor) putU16(out, id);
  putU16(out, static_cast<uint32_t>(r.wall.size()));
  for (uint16_t id : r.wall) putU16(out, id);
  return out;
}

Bytes skinFileBytes(const std::vector<SkinRecord>& records) {
  Bytes head, body;
  putU16(head, static_cast<uint32_t>(records.size()));
  for (const SkinRecord& r : records) {
    putU16(head, static_cast<uint32_t>(2 + 2 * records.size() + body.size()));
    Bytes bytes = skinRecordBytes(r);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

SkinRecord skinRecordOfLists(size_t floorCount, size_t wallCount) {
  SkinRecord r;
  for (size_t i = 0; i < floorCount; ++i) r.floor.push_back(static_cast<uint16_t>(i + 1));
  for (size_t i = 0; i < wallCount; ++i) r.wall.push_back(static_cast<uint16_t>(1000 + i));
  return r;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}
