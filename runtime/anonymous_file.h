// A file without a name, for the texts veskrun hands between its children:
// veskc's Forth text and preprocessed text, and runner.fs's record. It lives
// in memory (memfd_create) or, where the system has none, as an unnamed file
// of $TMPDIR or /tmp (O_TMPFILE); either way the file system never holds a
// name for it, so a run ended by SIGKILL leaves nothing behind, and the
// file goes when its last descriptor closes.
//
// A child that keeps the descriptor (ChildCommand::passedFds) opens the
// same file again by path(), "/dev/fd/N": a short name whatever TMPDIR is.
#pragma once

#include <string>

class AnonymousFile {
 public:
  AnonymousFile() = default;
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  ~AnonymousFile();

  // False, with errno set, when no such file can be made. `name` only
  // shows in /proc.
  bool make(const char* name);
  int fd() const { return fd_; }
  std::string path() const;
  // The whole file from its start; false when it is larger than `limit`
  // bytes or cannot be read.
  bool read(long limit, std::string& text) const;

 private:
  int fd_ = -1;
};
