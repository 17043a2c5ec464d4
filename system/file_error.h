// What went wrong in the seam, as a value: the system's error number, or the
// rule of the seam that refused, with the file it concerns. The seam prints
// nothing; the tool frame words and prints it (run_reason.h).
//
// | field   | holds                                                           |
// |---------|-----------------------------------------------------------------|
// | code    | an errno value (ENOENT, EACCES, ENOSPC, EIO ...); on Windows the |
// |         | nearest one to the system's error                               |
// | refusal | a rule that refused without a system error (below)              |
// | limit   | TooLarge: the cap in bytes                                      |
// | path    | the file the error is about, as the caller named it             |
// | kept    | where the old file was left when a replacement that went part   |
// |         | of the way could not put it back (Windows); "" otherwise        |
//
// | refusal       | when                                                      |
// |---------------|-----------------------------------------------------------|
// | AnInput       | an output is the same file as one of the run's inputs     |
// | AnotherOutput | an output is the same file as another output of the run   |
// | TooLarge      | an input holds more bytes than its cap                    |
#pragma once

#include <cstddef>
#include <string>

enum class Refusal { None, AnInput, AnotherOutput, TooLarge };

struct FileError {
  int code = 0;
  Refusal refusal = Refusal::None;
  size_t limit = 0;
  std::string path;
  std::string kept;

  bool failed() const { return code != 0 || refusal != Refusal::None; }
};

// A system error `code` (0 reads as EIO: a failure without a reason) at `path`.
FileError systemError(const std::string& path, int code);
// A refusal of the seam at `path`.
FileError refusalAt(const std::string& path, Refusal refusal, size_t limit = 0);
