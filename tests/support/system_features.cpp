// canMakeSymlinks of system_features.h: the same test on every system, a
// link made and removed in a scratch directory.
#include <filesystem>

#include "system_features.h"
#include "tool_run.h"

bool canMakeSymlinks() {
  static const bool can = [] {
    TempDir dir;
    std::error_code ec;
    std::filesystem::create_symlink("target", std::filesystem::u8path(dir / "link"), ec);
    return !ec;
  }();
  return can;
}
