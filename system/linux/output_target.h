// Opening the file an output path names, and locking it.
//
// | what the path names                    | result                                       |
// |----------------------------------------|----------------------------------------------|
// | "/dev/stdout", "/dev/stderr",          | Descriptor: a duplicate of descriptor N      |
// | "/dev/fd/N", "/proc/self/fd/N", a link | (1, 2 for the first two), written at its     |
// | whose text is one of these             | current position; it must be open for writing |
// | nothing (a missing file, a dangling    | Missing: only its directory and name         |
// | link)                                  |                                              |
// | a regular file                         | Regular: opened without truncation, then     |
// |                                        | locked (see below)                           |
// | a character device, FIFO, other file   | Device: opened for writing; a FIFO waits for |
// | that is neither regular nor a directory | its reader, as a shell redirection would     |
// | a directory, a path the walk refuses   | failure                                      |
// | (output_path.h), a file that cannot be |                                              |
// | opened for writing                     |                                              |
//
// The walk of output_path.h names the directory the file lives in; the last
// name is then opened in that directory (without O_TRUNC, O_CREAT or
// following a link), so the kernel's permission checks decide and the file
// opened is the one the walk saw, whatever its kind: a name that became a
// link meanwhile is walked again, and a file that is not what the walk found
// is never written. A regular file that is one of the run's inputs or
// another output of the same run is refused before it is locked
// (run_files.h), so a run never waits for its own lock.
//
// The lock: an exclusive flock() on the regular file, waited for without a
// time limit; after 2 s of waiting the run says so once (lock_wait.h: tries
// that do not wait, then a wait without a limit, no thread) and goes on
// waiting. When it is granted at once, the name is looked at again in the
// directory the walk found; when the run had to wait, the whole path is
// walked again. When it no longer names the locked file (another run renamed
// a new file over it meanwhile) the file is opened and locked again. The lock lives on the open
// file, so it is held until the Target closes it, which a replacement does
// only after its rename: a run that waited always reads the file the previous
// run left. Runs that add to one file therefore take turns and lose nothing.
//
// For an update (add mode) the file must be a regular file that opens for
// reading and writing; anything else fails, and a FIFO is opened without
// waiting for a writer.
#pragma once

#include <sys/stat.h>

#include <string>

#include "file_error.h"
#include "output_path.h"

enum class TargetKind { None, Descriptor, Missing, Regular, Device };

struct Target {
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target();
  void reset();

  TargetKind kind = TargetKind::None;
  int fd = -1;            // Descriptor, Regular, Device
  bool writable = false;  // fd is open for writing
  struct stat st {};      // of fd
  OutputLocation where;   // Missing, Regular
  int outputId = -1;      // the run's record of it (run_files.h), forgotten by reset()
  Refusal refusal = Refusal::None;  // why the last open refused one of the run's own files
};

enum class OpenPurpose { Replace, Update };

// Opens (and for a regular file locks) what `path` names. False on failure;
// `target` is then reset, and the failure is errno or, with errno 0,
// `refusal` (an output that is one of the run's own files).
bool openTarget(const std::string& path, OpenPurpose purpose, Target& target, Refusal& refusal);
