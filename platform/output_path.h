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
#pragma once

#include <string>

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
};

// Walks `path`; false when the walk fails (see above).
bool locateOutput(const std::string& path, OutputLocation& where);
