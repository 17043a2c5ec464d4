// Parsing schemegen's skin definition arguments in their fixed order, and
// storing the result in the table. The first wrong argument decides the
// message. A missing argument where an opening bracket belongs counts as a
// missing bracket; a list that runs out of arguments has no closing bracket.
#include "skin_args.h"

#include <string_view>

#include "args.h"

namespace {

constexpr int32_t kIdFallback = -1;
constexpr int32_t kOrnateFallback = 65537;

constexpr std::array<const char*, kSkinIdCount> kIdMessages = {
    "ERR! invalid 'floor graf ID'\n",   "ERR! invalid 'floor mask ID'\n",
    "ERR! invalid 'middle graf ID'\n",  "ERR! invalid 'middle mask ID'\n",
    "ERR! invalid 'ceiling graf ID'\n", "ERR! invalid 'ceiling mask ID'\n",
    "ERR! invalid 'wall graf ID'\n",    "ERR! invalid 'wall mask ID'\n",
    "ERR! invalid 'code ID'\n",
};

bool isArg(int argc, char** argv, int i, std::string_view text) {
  return i < argc && argv[i] == text;
}

// Reads "( id ... )" from argv[next]; on success `next` is past the ")".
const char* parseList(int argc, char** argv, int& next, std::vector<int32_t>& list,
                      const char* invalidMessage) {
  if (!isArg(argc, argv, next, "(")) return "ERR! need open bracket\n";
  for (++next; next < argc; ++next) {
    if (std::string_view(argv[next]) == ")") {
      ++next;
      return nullptr;
    }
    int32_t id = parseIntOr(argv[next], kOrnateFallback);
    if (id == kOrnateFallback) return invalidMessage;
    list.push_back(id);
  }
  return "ERR! no close bracket\n";
}

bool storeList(const std::vector<int32_t>& list, uint16_t& count,
               std::array<uint16_t, kMaxOrnateIds>& slot) {
  if (list.size() > kMaxWrittenOrnateIds) return false;
  for (size_t i = 0; i < list.size(); ++i) slot[i] = static_cast<uint16_t>(list[i]);
  count = static_cast<uint16_t>(list.size());
  return true;
}

}  // namespace

const char* parseSkinArgs(int argc, char** argv, SkinArgs& args) {
  int next = kSkinArgsFirst;
  for (int i = 0; i < kSkinIdCount; ++i, ++next) {
    args.ids[i] = parseIntOr(argv[next], kIdFallback);
    if (args.ids[i] == kIdFallback) return kIdMessages[i];
  }
  if (const char* message =
          parseList(argc, argv, next, args.floorOrnates, "ERR! invalid 'floor ornate ID'\n"))
    return message;
  return parseList(argc, argv, next, args.wallOrnates, "ERR! invalid 'wall ornate ID'\n");
}

bool appendSkinDef(SkinTable& table, const SkinArgs& args) {
  SkinDef& def = table.defs[table.count];
  for (int i = 0; i < kSkinIdCount; ++i)
    def.ids[kCommandLineToRecord[i]] = static_cast<uint16_t>(args.ids[i]);
  if (!storeList(args.floorOrnates, def.floorCount, def.floorOrnates)) return false;
  if (!storeList(args.wallOrnates, def.wallCount, def.wallOrnates)) return false;
  ++table.count;
  return true;
}
