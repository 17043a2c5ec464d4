#include "color_cache.h"

namespace {
// No 24-bit colour has bits above 23 set, so no lookup matches an empty slot.
constexpr uint32_t kNoColor = 0xFFFFFFFF;
}  // namespace

ColorCache::ColorCache(const ColorOctree& tree) : tree_(tree) { slots_.fill(Slot{kNoColor, 0}); }
