// Replacing an output file whole, or not at all: the one place that knows how
// an output reaches the disk.
//
// The tools build a whole file in memory before anything touches the disk.
// open() finds and prepares the target, commit() puts the bytes in place. A
// failure at any step, or a replacer destroyed before commit, leaves an
// existing file byte for byte as it was and creates no new file.
//
// | the target                                | how it is written                            |
// |-------------------------------------------|----------------------------------------------|
// | missing                                   | a temporary beside it is written, flushed,   |
// |                                           | given 0666 minus the umask and renamed to    |
// |                                           | the name; the directory is then flushed (in  |
// |                                           | an OutputBatch: once, when it commits)       |
// | a regular file that rename can replace    | the same, and the temporary first gets the   |
// |                                           | file's owner and group and every extended    |
// |                                           | attribute (POSIX ACLs included), then its    |
// |                                           | mode (set-user-ID and set-group-ID bits only |
// |                                           | with the owner kept)                         |
// | a regular file that rename cannot replace:| rewritten in place: its new size is reserved |
// | more than one hard link, a directory that | first (fallocate; where the file system      |
// | refuses the temporary, a mount point (a   | cannot reserve, the old bytes are written    |
// | bind-mounted file), an owner, group or    | back over the old size, holes included, and  |
// | attribute the caller cannot give the      | then the growth), so a full disk fails before|
// | temporary (a user replacing someone       | any byte changes; then written from its      |
// | else's file)                              | first byte, cut to the new size and flushed. |
// |                                           | Owner, group, mode, attributes and links     |
// |                                           | stay. SIGKILL, a power loss or a crash       |
// |                                           | during this rewrite leaves the file partly   |
// |                                           | new, partly old: the one case where a file   |
// |                                           | can be torn, as it must stay the same inode. |
// |                                           | On a copy-on-write file system (btrfs, zfs,  |
// |                                           | bcachefs) fallocate reserves room for the    |
// |                                           | growth only, as an overwrite takes new       |
// |                                           | blocks: a full disk there can fail the       |
// |                                           | rewrite part-way, leaving it torn too        |
// | a character device (/dev/null), FIFO,     | written directly, never replaced by a        |
// | pipe or other file that is not regular    | regular file; a FIFO waits for its reader    |
// | "/dev/stdout", "/dev/stderr", "/dev/fd/N",| written through descriptor N at its current  |
// | "/proc/self/fd/N", or a link to one       | position, after the run's own buffered       |
// |                                           | output: `tool /dev/stdout ...` works into a  |
// |                                           | pipe and into a file the shell opened        |
// | a directory, a file that does not open    | open() fails                                 |
// | for writing, a link the protected-symlinks|                                              |
// | rule does not follow (output_path.h), one |                                              |
// | of the run's inputs or another output of  |                                              |
// | the same run (run_files.h)                |                                              |
//
// | concern         | rule                                                              |
// |-----------------|-------------------------------------------------------------------|
// | symbolic links  | followed to the file they lead to, so a link stays a link: a walk |
// |                 | by directory descriptors under the protected-symlinks rule finds  |
// |                 | where the file lives, and the last name is opened in that         |
// |                 | directory without following a link, so the file opened is always |
// |                 | the one the walk saw, whatever its kind                           |
// | long names      | the temporary is ".twXXXXXX" in the target's directory, made      |
// |                 | through a directory descriptor: a 255-byte name and a path of     |
// |                 | 4095 bytes work                                                   |
// | lock            | an existing regular target is locked (flock, exclusive) from      |
// |                 | open() until the replacer is done, and a run waits for it without |
// |                 | a time limit, saying so once after 2 s (output_target.h).         |
// |                 | openForUpdate() takes the same lock before the old contents are   |
// |                 | read, so runs that add to one file take turns and lose nothing    |
// | stop signals    | every signal whose default action ends the process removes the    |
// |                 | temporary before the run ends (temp_files.h); those from outside  |
// |                 | are held back while a file is rewritten in place, so only SIGKILL |
// |                 | (or a crash) can leave half a file there                          |
// | file size limit | a limit set by `ulimit -f` fails the write (no SIGXFSZ), before   |
// |                 | any byte of a file rewritten in place changes                     |
// | many outputs    | an OutputBatch (below) puts them in place together or not at all: |
// |                 | every temporary written and flushed (its own fsync, the flushes   |
// |                 | started together) before the first rename; each old file kept     |
// |                 | under a link until the end; a rename that fails puts the renamed  |
// |                 | files back. It reads the umask and the file-size limit once and   |
// |                 | flushes each directory once. SIGKILL, a power loss or a crash     |
// |                 | between the first and the last rename can leave some names new    |
// |                 | and some old (each name a whole file, and a kept old file under   |
// |                 | ".twXXXXXX" beside it): the one window a batch keeps              |
//
// On Windows (system/windows/) the same interface keeps these rules:
//
// | the target or concern  | on Windows                                                   |
// |------------------------|--------------------------------------------------------------|
// | missing                | a temporary ".twXXXXXX" beside it is written, flushed and     |
// |                        | renamed with POSIX semantics (SetFileInformationByHandle,     |
// |                        | FileRenameInfoEx) where the system has it, else MoveFileExW   |
// |                        | (written through); it takes the directory's inherited ACL     |
// | a regular file with    | the temporary is written and flushed, then ReplaceFileW puts  |
// | one link               | it in place: the file keeps its ACL, attributes (read-only    |
// |                        | aside: such a file does not open for writing) and creation    |
// |                        | time; tried again for about a second while another process    |
// |                        | holds the file. The old file goes to a backup name of the     |
// |                        | run's own ".twXXXXXX" (no name of the system's choosing is    |
// |                        | made): after 1176 nothing moved and the run fails; after 1177 |
// |                        | (the old file aside, nothing under the name) the temporary is |
// |                        | moved into place, else the old file back; only if both fail   |
// |                        | is the old file left under the backup name, which the error   |
// |                        | names. A batch renames the backup back to undo a replacement  |
// | more hard links        | rewritten in place, its growth written first                  |
// | "/dev/stdout",         | standard output or error, after the run's buffered output     |
// | "/dev/stderr"          | ("/dev/fd/N" and "/proc/self/fd/N" are ordinary names there)  |
// | "NUL", "CON" (any      | written to the null device or the console; other reserved     |
// | extension)             | device names (PRN, AUX, COMn, LPTn) fail                      |
// | a directory, a file    | open() fails                                                  |
// | that does not open for |                                                              |
// | writing, one of the    |                                                              |
// | run's inputs or another|                                                              |
// | output of the run      |                                                              |
// | (run_files.h)          |                                                              |
// | lock                   | LockFileEx on one byte far past the data (output_target.h):   |
// |                        | waited for without a limit, said once after 2 s as on POSIX;  |
// |                        | readers and the rename are not blocked. Where the rename      |
// |                        | cannot pass an open handle (older systems, wine) the lock     |
// |                        | goes just before it; a run that waited then finds the name    |
// |                        | changed at its own commit and fails rather than lose a record |
// | stop                   | Ctrl+C, Ctrl+Break and closing the console remove the         |
// |                        | temporary (temp_files.h); they are held off across the        |
// |                        | replacement and the in-place rewrite, so the old file is      |
// |                        | never aside when the run ends                                 |
// | names                  | UTF-8 (the manifest's code page) and any length: every path   |
// |                        | is made absolute with the "\\?\" prefix                       |
// |                        | a name given with that prefix is never a device               |
// |                        | ("\\?\C:\d\nul" is a file)                                    |
// | owner, set-user-ID,    | nothing to keep: Windows has none of these                    |
// | umask, file-size limit,|                                                              |
// | directory flush        |                                                              |
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file_error.h"
#include "input_file.h"

// The system's own state of one output: the target opened and locked, its
// temporary, how it is put in place (system/linux/, system/windows/).
struct OutputState;
struct OutputStateDeleter {
  void operator()(OutputState* state) const;
};

class OutputBatch;

class FileReplacer {
 public:
  FileReplacer();
  // An output of `batch`: staged with stage(), put in place by the batch's
  // commit().
  explicit FileReplacer(OutputBatch& batch);
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  ~FileReplacer();

  // Prepares to replace `path`. False when the target cannot be written: it is
  // a directory, an existing file that does not open for writing, a path the
  // walk refuses, one of the run's own files, or a missing file whose
  // directory does not let a file be created. After openForUpdate() on the
  // same path it keeps that target.
  bool open(const std::string& path);

  // For adding to `path`: locks the existing regular file (waiting while
  // another run holds it) and returns a stream that reads it from its first
  // byte, for the caller to close. Null when the path does not name a regular
  // file that opens for reading and writing (a FIFO never waits here).
  std::FILE* openForUpdate(const std::string& path);

  // Writes `size` bytes and puts them in place of the target (not for an
  // output of a batch). False when any write, the reservation, the flush or
  // the rename fails; the target is then unchanged (a device or descriptor
  // may have taken part of the bytes).
  [[nodiscard]] bool commit(const uint8_t* bytes, size_t size);

  // For an output of a batch: writes the bytes (a temporary, its flush
  // started) and hands the output to the batch. Nothing is in place until
  // the batch commits. False when a write fails; the target is unchanged.
  [[nodiscard]] bool stage(const uint8_t* bytes, size_t size);

  // The path that is replaced: where `path` leads after following links.
  // Asked for before commit() or stage().
  const std::string& target() const;

  // True when open() found the existing file `file` identifies, such as an
  // input the run must not overwrite.
  bool isFile(const FileIdentity& file) const;

  // Why the last open(), openForUpdate(), commit() or stage() failed.
  const FileError& error() const { return error_; }

 private:
  void discard();
  bool fail(FileError error);

  OutputBatch* batch_ = nullptr;
  bool forUpdate_ = false;  // open() keeps the target openForUpdate() locked
  std::unique_ptr<OutputState, OutputStateDeleter> state_;
  std::string path_;
  mutable std::string targetPath_;
  FileError error_;
};

// The outputs of a run that writes several files, put in place together or
// not at all. Each is opened and staged by a FileReplacer made with the
// batch; commit() then
//   1. waits for the flush of every staged temporary (each was started when
//      it was staged): a failure leaves every target as it was;
//   2. keeps each old file that a rename will replace under a temporary name
//      (a hard link), with the stop signals and console events held off from
//      here to the end;
//   3. renames in the order staged, then writes what is rewritten in place
//      or sent to a device; a failure puts every renamed file back from its
//      kept old file (a new name loses its new file) and reports the output
//      that failed, with its own error;
//   4. flushes each directory a rename changed once, and drops the old files.
// Only SIGKILL, a power loss or a crash between the first and the last
// rename can leave some names new and some old; an output rewritten in place
// or sent to a device cannot be undone once written (file_replace.h's table).
// The umask and whether a file-size limit is set are read once, when the
// batch is made. Every output stays recorded as an output of the run until
// the batch goes away, so two of its names that lead to one file are
// refused (run_files.h). A batch must be committed or discarded: one that
// goes away with staged outputs discards them (and stops a debug build).
class OutputBatch {
 public:
  OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;
  ~OutputBatch();

  // Puts every staged output in place as above. False when one could not be:
  // then none is, and error() names the output that failed.
  [[nodiscard]] bool commit();
  // Gives up every staged output: each target stays as it was.
  void discard();

  // Outputs staged and not yet committed; outputs put in place so far.
  size_t staged() const { return staged_.size(); }
  size_t placed() const { return placed_; }
  const FileError& error() const { return error_; }

  // Outputs staged at most (stencildump's 255 bitmaps); one more fails.
  static constexpr size_t kMaxStaged = 256;

 private:
  friend class FileReplacer;
  struct Staged {
    std::unique_ptr<OutputState, OutputStateDeleter> state;
    std::string path;
    std::vector<uint8_t> bytes;  // for an output not put in place by rename
  };
  bool failAt(const Staged& staged, int code);

  unsigned umask_ = 0;             // read when the batch is made
  bool fileSizeLimited_ = false;
  std::vector<Staged> staged_;
  std::vector<int> outputs_;  // the run's records of the outputs put in place
  size_t placed_ = 0;
  FileError error_;
};

// Convenience for a tool that has nothing to report between the two steps;
// `error` (when given) says why it failed.
enum class ReplaceResult { Ok, OpenFailed, WriteFailed };
ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size,
                          FileError* error = nullptr);
