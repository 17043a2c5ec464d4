// Where an output path leads: the directory that holds the file a write
// through the path reaches, and the file's name in it.
//
// The path is walked one name at a time through directory descriptors, so a
// path of any length the system accepts works and the temporary file of a
// replacement can be made beside the real file. Symbolic links are followed,
// also dangling ones and links to directories, under the rule the kernel calls
// protected symlinks:
//
// | link lives in                                 | followed when                        |
// |-----------------------------------------------|--------------------------------------|
// | a directory that is not both sticky and        | always                               |
// | world-writable                                |                                      |
// | a sticky world-writable directory (like /tmp) | the link's owner is the caller (the  |
// |                                               | effective user) or the directory's   |
// |                                               | owner; otherwise the walk fails      |
//
// The rule holds whether or not the kernel enforces it itself
// (fs.protected_symlinks), so a link planted in /tmp never leads a run to
// replace a file its planter could not write. A walk also fails on a missing
// or non-directory middle name, more than 40 links, a path ending in "/",
// "." or "..", and an empty path.
//
// A relative walk starts at the working directory itself (AT_FDCWD), so the
// common path "dir/name" costs one open for "dir" and one look at "name".
// Each directory is opened for reading where it allows, else as a bare path
// descriptor (O_PATH); a middle name is looked at (statx) only when it does
// not open as a directory that way, to tell a link, a non-directory and an
// unreadable directory apart.
#pragma once

#include <sys/types.h>

#include <string>

// What a directory holds under a name, the name not followed when it is a
// link.
struct NameEntry {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  // Whether something is mounted on the file, when the file system can tell
  // (statx's STATX_ATTR_MOUNT_ROOT).
  bool mountRootKnown = false;
  bool mountRoot = false;
};

// Looks at `name` in `dirFd` (AT_FDCWD for the working directory). False with
// errno set when it cannot; `entry.exists` is then false.
bool lookUpName(int dirFd, const char* name, NameEntry& entry);

struct OutputLocation {
  OutputLocation() = default;
  OutputLocation(const OutputLocation&) = delete;
  OutputLocation& operator=(const OutputLocation&) = delete;
  ~OutputLocation();
  void reset();

  // The directory, opened for reading where it allows (so it can be
  // flushed), else as a bare path descriptor (O_PATH).
  int dirFd = -1;
  bool dirReadable = false;
  // The last name: never a symbolic link, ".", "..", or empty. The file may
  // not exist yet.
  std::string name;
  // What the walk found under `name` when it got there.
  NameEntry found;
  // When the path's last link reads as a descriptor name ("/dev/stdout",
  // "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N"): that descriptor, which
  // the output is written through; the walk stops there. Else -1.
  int descriptor = -1;
};

// True when `path` is one of the descriptor names above; `fd` is then its
// descriptor (1 and 2 for the first two).
bool descriptorNamed(const std::string& path, int& fd);

// Walks `path`; false when the walk fails (see above).
bool locateOutput(const std::string& path, OutputLocation& where);
