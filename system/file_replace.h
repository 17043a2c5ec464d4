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
// |                                           | an OutputBatch: once, when the batch ends)   |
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
// |                                           | can be torn, as it must stay the same inode  |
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
// | many outputs    | an OutputBatch (below) reads the umask and the file-size limit    |
// |                 | once and flushes each directory once, after its last rename;      |
// |                 | every file is still flushed before its rename, so a crash never   |
// |                 | leaves part of a file under the real name                         |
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
// |                        | holds the file                                                |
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
// |                        | temporary (temp_files.h)                                      |
// | names                  | UTF-8 (the manifest's code page) and any length: every path   |
// |                        | is made absolute with the "\\?\" prefix                       |
// | owner, set-user-ID,    | nothing to keep: Windows has none of these                    |
// | umask, file-size limit,|                                                              |
// | directory flush        |                                                              |
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file_error.h"
#include "input_file.h"
#include "output_target.h"
#include "temp_files.h"

// The outputs of a run that writes many files, for FileReplacers made with
// it. A replacement by rename is staged rather than done at once: commit()
// writes the temporary and hands it to the batch. finish() (or the batch
// filling up, or a commit that is not a rename) then puts every staged file
// in place in three passes: each temporary is flushed, then all are renamed
// in the order they were staged, then each directory a rename changed is
// flushed once. So a crash at any moment leaves every name holding a whole
// old or a whole new file, and the flushes of many files are paid about
// once. The umask and whether a file-size limit is set are read once, when
// the batch is made: new files get 0666 minus that umask. Every output of a
// batch stays recorded as an output of the run until the batch goes away, so
// two of its names that lead to one file are refused (run_files.h). A batch
// outlives its replacers; one that goes away unfinished finishes first. A stop
// signal removes the staged temporaries (temp_files.h).
class OutputBatch {
 public:
  OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;
  ~OutputBatch();

  // Puts every staged file in place as above. False when one could not be
  // (its flush or rename failed): the ones staged before it are in place,
  // it and the later ones are discarded and their targets unchanged.
  bool finish();

  // Outputs put in place so far, counted in the order of their commits.
  size_t placed() const { return placed_; }

  // Flushes (fsync) every directory a rename changed since the last call.
  // A directory that cannot be flushed does not undo its renames.
  void flushDirectories();

  // Staged files at most; one more finishes the batch first.
  static constexpr size_t kMaxStaged = 64;
  // Directories held open at once; a further one flushes the oldest first.
  static constexpr size_t kMaxDirectories = 16;

 private:
  friend class FileReplacer;
  struct Directory {
    int fd;
    dev_t dev;
    ino_t ino;
  };
  struct Staged {
    int tempFd;
    char tempName[kTempNameBytes];
    int dirFd;
    bool dirReadable;
    struct stat dir;
    bool dirKnown;
    std::string name;
    int targetFd;         // the existing file, locked, or -1
    bool targetWritable;  // it can be rewritten in place if rename cannot
    int outputId;         // the run's record of the output (run_files.h)
    bool flushed;
    bool onDevice;  // on the file system being flushed (flushStaged)
  };

  // Staged files on one file system from which one syncfs() flushes them
  // all rather than an fsync() each.
  static constexpr size_t kMinSharedFlush = 4;

  // Takes the readable descriptor of a directory a rename changed.
  void renamedIn(int fd, const struct stat& dir);
  bool flushStaged(size_t i);
  bool placeStaged(Staged& file);
  void dropStaged(Staged& file);

  mode_t umask_;
  bool fileSizeLimited_;
  Directory pending_[kMaxDirectories] = {};
  size_t count_ = 0;
  Staged staged_[kMaxStaged];
  size_t stagedCount_ = 0;
  size_t placed_ = 0;
  std::vector<int> placedOutputs_;  // the run's records of them (run_files.h)
};

class FileReplacer {
 public:
  FileReplacer() = default;
  // A replacement that is one output of `batch`.
  explicit FileReplacer(OutputBatch& batch) : batch_(&batch) {}
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  ~FileReplacer();

  // Prepares to replace `path`. False when the target cannot be written: it is
  // a directory, an existing file that does not open for writing, a path the
  // walk refuses, or a missing file whose directory does not let a file be
  // created. After openForUpdate() on the same path it keeps that target.
  bool open(const std::string& path);

  // For adding to `path`: locks the existing regular file (waiting while
  // another run holds it) and returns a stream that reads it from its first
  // byte, for the caller to close. Null when the path does not name a regular
  // file that opens for reading and writing (a FIFO never waits here).
  std::FILE* openForUpdate(const std::string& path);

  // Writes `size` bytes and puts them in place of the target. False when any
  // write, the reservation, the flush or the rename fails; the target is
  // then unchanged (a device or descriptor may have taken part of the bytes).
  // In an OutputBatch a rename is staged: true then means the temporary is
  // written and the batch puts it in place (OutputBatch::finish).
  bool commit(const uint8_t* bytes, size_t size);

  // The path that is replaced: where `path` leads after following links.
  // Worked out when asked for, so it is asked for before commit().
  const std::string& target() const;

  // True when open() found the existing file `file` identifies, such as an
  // input the run must not overwrite.
  bool isFile(const FileIdentity& file) const;

  // Why the last open(), openForUpdate() or commit() failed.
  const FileError& error() const { return error_; }

 private:
  enum class Method { None, Rename, InPlace, Direct };

  void discard();
  const struct stat* directoryStat();
  bool isMountPoint();
  bool prepareRename();
  bool commitRename(const uint8_t* bytes, size_t size);
  bool stageIn(OutputBatch& batch);
  bool commitDirect(const uint8_t* bytes, size_t size);

  OutputBatch* batch_ = nullptr;
  std::string path_;
  mutable std::string targetPath_;
  mutable bool described_ = true;  // targetPath_ is the text target() gives
  Target target_;
  struct stat dirStat_ {};
  bool dirStatKnown_ = false;
  Method method_ = Method::None;
  bool forUpdate_ = false;
  int tempFd_ = -1;
  char tempName_[kTempNameBytes] = {};
  FileError error_;
};

// Convenience for a tool that has nothing to report between the two steps.
// `error` (when given) says why it failed.
enum class ReplaceResult { Ok, OpenFailed, WriteFailed };
ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size,
                          FileError* error = nullptr);
