// Mounts made private after entering a mount namespace: "/" where it is a
// mount point, else the scratch folder bound onto itself (see the header).
#include "private_mounts.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool refuse(const char* step, const std::string& path, const char* reason) {
  std::fprintf(stderr, "cannot %s for %s: %s\n", step, path.c_str(), reason);
  return false;
}

// A path as /proc/self/mountinfo writes it: blank, tab, newline and backslash
// in octal escapes.
std::string mountinfoPath(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
      escaped += code;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// True when the topmost mount at `path` belongs to a peer group ("shared:N"
// among the optional fields of its line in /proc/self/mountinfo).
bool topMountIsShared(const std::string& path) {
  std::ifstream table("/proc/self/mountinfo");
  const std::string wanted = mountinfoPath(path);
  bool shared = false;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, field;
    fields >> id >> parent >> device >> root >> point >> options;
    if (point != wanted) continue;
    // The last line for a mount point is the mount on top.
    shared = false;
    while (fields >> field && field != "-")
      if (field.rfind("shared:", 0) == 0) shared = true;
  }
  return shared;
}

}  // namespace

bool keepMountsHere(const std::string& scratch) {
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
  if (errno != EINVAL) return refuse("make / private", scratch, std::strerror(errno));
  // "/" is no mount point: a chroot. The scratch folder becomes one.
  if (mount(scratch.c_str(), scratch.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return refuse("bind the scratch folder onto itself", scratch, std::strerror(errno));
  if (topMountIsShared(scratch)) {
    umount2(scratch.c_str(), 0);
    return refuse("keep a mount of the scratch folder to this namespace", scratch,
                  "its file system propagates mounts to other namespaces");
  }
  if (mount(nullptr, scratch.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    const char* reason = std::strerror(errno);
    umount2(scratch.c_str(), MNT_DETACH);
    return refuse("make the scratch folder private", scratch, reason);
  }
  return true;
}
