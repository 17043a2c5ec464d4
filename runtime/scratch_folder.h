// The scratch folder of one veskrun run: made under $TMPDIR (or /tmp) as
// veskrun.XXXXXX, mode 0700, and removed with everything in it when the
// object goes. veskrun's stop signals stay blocked while it runs
// (child_process.h), so the destructor runs before veskrun ends by a signal.
#pragma once

#include <string>

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // False, with errno set, when the folder cannot be made.
  bool make();
  // The absolute name of a file in the folder.
  std::string file(const char* name) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
