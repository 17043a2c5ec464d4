// Opening the file an output path names, and locking it, on Windows.
//
// | what the path names                    | result                                       |
// |----------------------------------------|----------------------------------------------|
// | "/dev/stdout", "/dev/stderr"           | Descriptor: standard output or error,        |
// |                                        | written after the run's own buffered output  |
// | "NUL" or "CON" as the last name (with  | Device: the null device, the console         |
// | any extension: "nul.bin")              |                                              |
// | another reserved device name (PRN, AUX,| failure: a file of that name cannot exist,   |
// | COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$) | and a printer or serial port is no output    |
// | nothing, in an existing directory      | Missing: its directory and name              |
// | a regular file (links followed)        | Regular: opened with every sharing mode, so  |
// |                                        | readers and the rename are never blocked,    |
// |                                        | then locked (see below)                      |
// | a pipe or another character device     | Device                                       |
// | a directory, a file that does not open | failure                                      |
// | for writing (read-only attribute, ACL) |                                              |
//
// The lock: LockFileEx, exclusive, on one byte at kLockOffset, far past any
// data, so it keeps other runs of the tools out without blocking a reader of
// the bytes; waited for without a time limit, and a run that has waited 2 s
// says so once on standard error ("NAME: waiting for FILE: another process
// holds its lock"), as on POSIX. After it is granted the name
// is opened again: when it no longer names the locked file (another run put
// a new file there meanwhile) the file is opened and locked again.
//
// For an update (add mode) the file must be a regular file; anything else
// fails.
//
// A regular file that is one of the run's inputs, or an output the run holds
// (the same file by its identity, or the same long path in any case), fails
// before it is locked (run_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "file_error.h"
#include "input_file.h"

enum class TargetKind { None, Descriptor, Missing, Regular, Device };

// The byte that is locked: 2^62, beyond any file the system can hold.
constexpr uint64_t kLockOffset = uint64_t{1} << 62;

struct Target {
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target();
  void reset();

  TargetKind kind = TargetKind::None;
  void* handle = reinterpret_cast<void*>(-1);  // Descriptor, Regular, Device
  std::wstring path;       // Missing, Regular: the file's long path, links resolved
  std::wstring directory;  // Missing, Regular: the long path of its directory
  FileIdentity id;         // Regular: the file's identity
  uint32_t links = 0;      // Regular: hard links
  uint64_t size = 0;       // Regular: bytes when opened
  uint32_t attributes = 0; // Regular: FILE_ATTRIBUTE_* flags
  int outputId = -1;       // the run's record of it (run_files.h), forgotten by reset()
  Refusal refusal = Refusal::None;  // why the last open refused one of the run's own files
};

enum class OpenPurpose { Replace, Update };

// True while the path of a Regular target still names the file it opened
// (the same identity), also after its handle was closed.
bool targetStillNamed(const Target& target);

// Opens (and for a regular file locks) what `path` names. False on failure;
// `target` is then reset, and the failure is GetLastError() or, with
// ERROR_SUCCESS, `refusal` (an output that is one of the run's own files).
bool openTarget(const std::string& path, OpenPurpose purpose, Target& target, Refusal& refusal);
