// The steps of putting one output in place on Linux (output_steps.h): by a
// rename of a temporary, rewritten in place after reserving its size, or
// written straight to a device or descriptor (the rules are in
// file_replace.h).
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output_steps.h"
#include "output_target.h"
#include "run_file_id.h"
#include "run_files.h"
#include "temp_files.h"

struct OutputState {
  Target target;
  OutputMethod method = OutputMethod::None;
  int tempFd = -1;
  char tempName[kTempNameBytes] = {};
  char keptName[kTempNameBytes] = {};  // a link to the old file, while kept
  bool renamed = false;                // place() renamed the temporary
  struct stat written {};              // the temporary, once written
};

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kOwnerBoundBits = S_ISUID | S_ISGID;

unsigned currentUmask() {
  mode_t old = umask(0);
  umask(old);
  return old;
}

// A file-size limit makes a write fail with EFBIG rather than end the process
// with SIGXFSZ, so the run reports it and its temporary is still removed. The
// kernel sends SIGXFSZ only for that limit, so without one the signal is left
// as it is.
class FileSizeSignalIgnored {
 public:
  explicit FileSizeSignalIgnored(bool limited) {
    if (!limited) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ignored_ = sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
  ~FileSizeSignalIgnored() {
    if (ignored_) sigaction(SIGXFSZ, &previous_, nullptr);
  }

 private:
  bool ignored_ = false;
  struct sigaction previous_ {};
};

// True when a file may grow to `end` bytes under the file-size limit.
bool withinFileSizeLimit(uint64_t end) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         end <= limit.rlim_cur;
}

int errorOr(int fallback) { return errno != 0 ? errno : fallback; }

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAllAt(int fd, const uint8_t* bytes, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = pwrite(fd, bytes, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

enum class Reserve { Done, Unsupported, Failed };

// Allocates the blocks of [offset, offset + size) without changing the size.
// On a copy-on-write file system (btrfs, zfs, bcachefs) this reserves room
// for the growth only: an overwrite needs new blocks the call did not set
// aside (file_replace.h).
Reserve reserveSpace(int fd, off_t offset, size_t size) {
  if (size == 0) return Reserve::Done;
  int result;
  do result = fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size));
  while (result != 0 && errno == EINTR);
  if (result == 0) return Reserve::Done;
  return errno == EOPNOTSUPP || errno == ENOSYS ? Reserve::Unsupported : Reserve::Failed;
}

// Larger lists or values than these are not carried over (the file is then
// rewritten in place, which keeps them).
constexpr size_t kMaxAttributeList = size_t{64} << 10;
constexpr size_t kMaxAttributeValue = size_t{64} << 10;

// Gives `to` every extended attribute of `from`, POSIX ACLs included. False
// when any one cannot be read or set.
bool copyAttributes(int from, int to) {
  ssize_t listSize = flistxattr(from, nullptr, 0);
  if (listSize < 0) return errno == ENOTSUP;  // a file system without them
  if (listSize == 0) return true;
  if (static_cast<size_t>(listSize) > kMaxAttributeList) return false;
  std::vector<char> list(static_cast<size_t>(listSize));
  listSize = flistxattr(from, list.data(), list.size());
  if (listSize < 0) return false;
  std::vector<char> value(kMaxAttributeValue);
  for (size_t at = 0; at < static_cast<size_t>(listSize);) {
    const char* name = list.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    ssize_t size = fgetxattr(from, name, value.data(), value.size());
    if (size < 0 || fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0) != 0)
      return false;
  }
  return true;
}

// Writes the first `size` bytes of the file back where they are, a block at
// a time, so that every block of them, holes included, is allocated; a full
// disk stops it with the contents unchanged (a hole reads as the zeros that
// are written into it).
bool allocateByRewriting(int fd, size_t size) {
  constexpr size_t kBlock = size_t{64} << 10;
  std::vector<uint8_t> block(std::min(size, kBlock));
  for (size_t at = 0; at < size;) {
    const size_t want = std::min(kBlock, size - at);
    ssize_t n = pread(fd, block.data(), want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (!writeAllAt(fd, block.data(), static_cast<size_t>(n), static_cast<off_t>(at)))
      return false;
    at += static_cast<size_t>(n);
  }
  return fdatasync(fd) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The text of where a located file lives, for messages and tests.
std::string describe(const OutputLocation& where, const std::string& fallback) {
  std::string link = "/proc/self/fd/" + std::to_string(where.dirFd);
  char buf[PATH_MAX];
  ssize_t n = readlink(link.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf || buf[0] != '/') return fallback;
  std::string dir(buf, static_cast<size_t>(n));
  return (dir == "/" ? "" : dir) + "/" + where.name;
}

// Rewrites the open file `fd` in place with `size` bytes after reserving
// them (see file_replace.h). 0 or the errno of the failure.
int rewriteInPlace(int fd, const uint8_t* bytes, size_t size) {
  StopSignalsBlocked stops;
  struct stat now;
  if (fstat(fd, &now) != 0) return errorOr(EIO);
  if (!withinFileSizeLimit(size)) return EFBIG;
  const size_t oldSize = static_cast<size_t>(now.st_size);
  switch (reserveSpace(fd, 0, size)) {
    case Reserve::Done: break;
    case Reserve::Failed: return errorOr(ENOSPC);
    case Reserve::Unsupported:
      // Every block of the old size that the new bytes cover is allocated
      // first by writing the old bytes back (a sparse file's holes need
      // blocks too), then the growth is written: when either does not fit,
      // the file is cut back to its old size and no old byte has changed.
      if (!allocateByRewriting(fd, std::min(oldSize, size))) return errorOr(EIO);
      if (size > oldSize &&
          !writeAllAt(fd, bytes + oldSize, size - oldSize, static_cast<off_t>(oldSize))) {
        const int error = errorOr(ENOSPC);
        (void)ftruncate(fd, static_cast<off_t>(oldSize));
        return error;
      }
      break;
  }
  if (!writeAllAt(fd, bytes, size, 0) || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fsync(fd) != 0)
    return errorOr(EIO);
  return 0;
}

// A file something is mounted on: rename cannot replace it.
bool isMountPoint(const OutputState& state) {
  struct stat dir;
  if (fstat(state.target.where.dirFd, &dir) == 0 && dir.st_dev != state.target.st.st_dev)
    return true;
  const NameEntry& file = state.target.where.found;
  return file.mountRootKnown && file.mountRoot;
}

void closeTemporary(OutputState& state) {
  if (state.tempFd >= 0) close(state.tempFd);
  state.tempFd = -1;
  if (state.tempName[0] != '\0') dropTemporary(state.target.where.dirFd, state.tempName);
  state.tempName[0] = '\0';
}

// Makes the temporary; for an existing file it must take the file's owner
// and group, or the file is rewritten in place instead.
bool prepareRename(OutputState& state) {
  Target& target = state.target;
  state.tempFd = createTemporary(target.where.dirFd, state.tempName);
  if (state.tempFd < 0) {
    state.tempName[0] = '\0';
    return false;
  }
  if (target.kind == TargetKind::Regular &&
      (fchown(state.tempFd, target.st.st_uid, target.st.st_gid) != 0 ||
       !copyAttributes(target.fd, state.tempFd))) {
    closeTemporary(state);
    return false;
  }
  state.method = OutputMethod::Rename;
  return true;
}

int writeDirect(const OutputState& state, const uint8_t* bytes, size_t size) {
  const Target& target = state.target;
  const int fd = target.fd;
  // What the run printed before goes first when the descriptor is its own
  // standard output.
  if (target.kind == TargetKind::Descriptor) std::fflush(nullptr);
  if (!S_ISREG(target.st.st_mode)) {
    if (!writeAll(fd, bytes, size)) return errorOr(EIO);
    // Devices and pipes keep nothing to flush; only a real failure counts.
    if (fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP) return 0;
    return errorOr(EIO);
  }
  // A regular file behind a descriptor: written at the descriptor's position.
  off_t position = (fcntl(fd, F_GETFL) & O_APPEND) ? target.st.st_size : lseek(fd, 0, SEEK_CUR);
  if (position < 0) position = 0;
  if (!withinFileSizeLimit(static_cast<uint64_t>(position) + size)) return EFBIG;
  if (reserveSpace(fd, position, size) == Reserve::Failed) return errorOr(ENOSPC);
  if (!writeAll(fd, bytes, size) || fsync(fd) != 0) return errorOr(EIO);
  return 0;
}

// Rewrites the target in place from the temporary's bytes: for a mount point
// that the checks in open() could not see, where rename fails.
int rewriteFromTemporary(OutputState& state) {
  std::vector<uint8_t> bytes;
  int temp = openat(state.target.where.dirFd, state.tempName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  bool ok = temp >= 0 && fstat(temp, &st) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    ok = pread(temp, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  }
  const int error = errorOr(EIO);
  if (temp >= 0) close(temp);
  if (!ok) return error;
  closeTemporary(state);
  return rewriteInPlace(state.target.fd, bytes.data(), bytes.size());
}

// Keeps a copy of the old file's bytes and mode as a temporary, where the
// file system cannot give the file a second name.
int keepCopy(OutputState& state) {
  const Target& target = state.target;
  const int fd = createTemporary(target.where.dirFd, state.keptName);
  if (fd < 0) {
    state.keptName[0] = '\0';
    return errorOr(EIO);
  }
  std::vector<uint8_t> block(size_t{64} << 10);
  bool ok = true;
  for (off_t at = 0; ok;) {
    ssize_t n = pread(target.fd, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = writeAll(fd, block.data(), static_cast<size_t>(n));
    at += n;
  }
  ok = ok && fchmod(fd, target.st.st_mode & 07777) == 0 && fsync(fd) == 0;
  const int error = errorOr(EIO);
  close(fd);
  return ok ? 0 : error;
}

}  // namespace

OutputState* makeOutputState() { return new OutputState; }

void destroyOutputState(OutputState* state) { delete state; }

OutputRules currentOutputRules() {
  OutputRules rules;
  rules.umask = currentUmask();
  struct rlimit limit;
  rules.fileSizeLimited = getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
  return rules;
}

bool openOutputTarget(OutputState& state, const std::string& path, bool update, FileError& error) {
  Refusal refusal;
  if (openTarget(path, update ? OpenPurpose::Update : OpenPurpose::Replace, state.target, refusal))
    return true;
  error = refusal != Refusal::None ? refusalAt(path, refusal) : systemError(path, errno);
  return false;
}

std::FILE* updateStream(OutputState& state) {
  int reader = fcntl(state.target.fd, F_DUPFD_CLOEXEC, 3);
  std::FILE* stream = reader >= 0 ? fdopen(reader, "rb") : nullptr;
  if (stream == nullptr && reader >= 0) close(reader);
  return stream;
}

bool chooseOutputMethod(OutputState& state, const std::string& path, FileError& error) {
  Target& target = state.target;
  struct stat standardOutput;
  if (fstat(STDOUT_FILENO, &standardOutput) == 0 && sameFile(standardOutput, target.st))
    noteOutputThroughStandardOutput();
  errno = 0;
  switch (target.kind) {
    case TargetKind::Descriptor:
    case TargetKind::Device: state.method = OutputMethod::Direct; return true;
    case TargetKind::Missing:
      if (prepareRename(state)) return true;
      break;
    case TargetKind::Regular: {
      const bool renameable = target.st.st_nlink == 1 && !isMountPoint(state);
      if (renameable && prepareRename(state)) return true;
      if (target.writable) {
        state.method = OutputMethod::InPlace;
        return true;
      }
      break;
    }
    case TargetKind::None: break;
  }
  error = systemError(path, errorOr(EACCES));
  return false;
}

OutputMethod outputMethod(const OutputState& state) { return state.method; }

std::string outputTarget(const OutputState& state, const std::string& path) {
  const TargetKind kind = state.target.kind;
  if ((kind != TargetKind::Missing && kind != TargetKind::Regular) || state.target.where.dirFd < 0)
    return path;
  return describe(state.target.where, path);
}

FileIdentity outputFile(const OutputState& state) {
  const Target& target = state.target;
  if (target.fd < 0 || !S_ISREG(target.st.st_mode)) return {};
  return FileIdentity{true, static_cast<uint64_t>(target.st.st_dev),
                      static_cast<uint64_t>(target.st.st_ino)};
}

int writeOutput(OutputState& state, const OutputRules& rules, const uint8_t* bytes, size_t size) {
  if (state.method != OutputMethod::Rename) return 0;
  const Target& target = state.target;
  FileSizeSignalIgnored sizeSignal(rules.fileSizeLimited);
  mode_t mode = kNewFileMode & ~static_cast<mode_t>(rules.umask);
  if (target.kind == TargetKind::Regular) {
    mode = target.st.st_mode & 07777;
    // Set-user-ID and set-group-ID stay only when the owner and group took;
    // without them there is nothing to ask.
    struct stat temp;
    if ((mode & kOwnerBoundBits) &&
        (fstat(state.tempFd, &temp) != 0 || temp.st_uid != target.st.st_uid ||
         temp.st_gid != target.st.st_gid))
      mode &= ~kOwnerBoundBits;
  }
  errno = 0;
  if (!writeAll(state.tempFd, bytes, size) || fchmod(state.tempFd, mode) != 0 ||
      fstat(state.tempFd, &state.written) != 0)
    return errorOr(EIO);
  noteRunOutputFile(target.outputId, fileIdentityOf(state.written));
  // The flush starts now and is waited for in flushOutput(), so the flushes
  // of a batch's files run together: one wait for all of them, and each
  // file's own error comes back from its own fsync.
  (void)sync_file_range(state.tempFd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return 0;
}

int flushOutput(OutputState& state) {
  if (state.method != OutputMethod::Rename) return 0;
  int result;
  do result = fsync(state.tempFd);
  while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errorOr(EIO);
}

// The fsyncs are handed to the kernel together (Linux AIO's fsync), so the
// file system writes them with shared journal commits, and each comes back
// with its own result; where AIO is not there, one fsync after another.
int flushOutputs(const std::vector<OutputState*>& states, size_t& failed) {
  std::vector<size_t> pending;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i]->method == OutputMethod::Rename) pending.push_back(i);
  std::vector<int> results(states.size(), 0);
  std::vector<bool> done(states.size(), false);
  aio_context_t context = 0;
  if (!pending.empty() && syscall(SYS_io_setup, pending.size(), &context) == 0) {
    std::vector<iocb> blocks(pending.size());
    std::vector<iocb*> pointers(pending.size());
    for (size_t k = 0; k < pending.size(); ++k) {
      blocks[k] = iocb{};
      blocks[k].aio_data = pending[k];
      blocks[k].aio_lio_opcode = IOCB_CMD_FSYNC;
      blocks[k].aio_fildes = static_cast<uint32_t>(states[pending[k]]->tempFd);
      pointers[k] = &blocks[k];
    }
    long submitted = syscall(SYS_io_submit, context, pointers.size(), pointers.data());
    std::vector<io_event> events(pending.size());
    for (long got = 0; submitted > 0 && got < submitted;) {
      long n = syscall(SYS_io_getevents, context, 1, submitted - got, events.data(), nullptr);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (long e = 0; e < n; ++e) {
        const size_t i = static_cast<size_t>(events[e].data);
        results[i] = events[e].res < 0 ? static_cast<int>(-events[e].res) : 0;
        done[i] = true;
      }
      got += n;
    }
    syscall(SYS_io_destroy, context);
  }
  for (size_t i = 0; i < states.size(); ++i) {
    if (!done[i]) results[i] = flushOutput(*states[i]);
    if (results[i] != 0) {
      failed = i;
      return results[i];
    }
  }
  return 0;
}

int keepOldOutput(OutputState& state, bool forUndo) {
  if (!forUndo || state.method != OutputMethod::Rename || state.target.kind != TargetKind::Regular)
    return 0;
  const Target& target = state.target;
  const int error =
      keepLink(target.where.dirFd, target.fd, target.where.name.c_str(), state.keptName);
  if (error == 0) return 0;
  state.keptName[0] = '\0';
  // A file system without hard links (FAT): a copy of the old bytes and mode.
  if (error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP)
    return keepCopy(state);
  return error;
}

int placeOutput(OutputState& state, const OutputRules& rules, const uint8_t* bytes, size_t size) {
  FileSizeSignalIgnored sizeSignal(rules.fileSizeLimited);
  Target& target = state.target;
  errno = 0;
  switch (state.method) {
    case OutputMethod::None: return EINVAL;
    case OutputMethod::InPlace: return rewriteInPlace(target.fd, bytes, size);
    case OutputMethod::Direct: return writeDirect(state, bytes, size);
    case OutputMethod::Rename: break;
  }
  const int closed = close(state.tempFd);
  state.tempFd = -1;
  if (closed != 0) return errorOr(EIO);
  const OutputLocation& where = target.where;
  if (renameat(where.dirFd, state.tempName, where.dirFd, where.name.c_str()) == 0) {
    forgetTemporary(where.dirFd, state.tempName);
    state.tempName[0] = '\0';
    state.renamed = true;
    return 0;
  }
  const int error = errorOr(EIO);
  // A mount point that the checks in open() could not see: the file is
  // rewritten in place instead (nothing to undo then).
  if ((error == EBUSY || error == EXDEV) && target.kind == TargetKind::Regular && target.writable) {
    if (state.keptName[0] != '\0') dropTemporary(where.dirFd, state.keptName);
    state.keptName[0] = '\0';
    return rewriteFromTemporary(state);
  }
  return error;
}

void restoreOutput(OutputState& state) {
  if (!state.renamed) return;
  const OutputLocation& where = state.target.where;
  if (state.keptName[0] != '\0') {
    if (renameat(where.dirFd, state.keptName, where.dirFd, where.name.c_str()) == 0) {
      forgetTemporary(where.dirFd, state.keptName);
      state.keptName[0] = '\0';
    }
  } else if (state.target.kind == TargetKind::Missing) {
    // A name that had no file loses the new one, if it is still ours.
    struct stat now;
    if (fstatat(where.dirFd, where.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(now, state.written))
      unlinkat(where.dirFd, where.name.c_str(), 0);
  }
  state.renamed = false;
}

void flushOutputDirectory(OutputState& state, std::vector<FileIdentity>& flushed) {
  const OutputLocation& where = state.target.where;
  if (!state.renamed || !where.dirReadable) return;
  struct stat dir;
  if (fstat(where.dirFd, &dir) != 0) return;
  const FileIdentity id{true, static_cast<uint64_t>(dir.st_dev), static_cast<uint64_t>(dir.st_ino)};
  for (const FileIdentity& done : flushed)
    if (sameFile(done, id)) return;
  // The rename is done and cannot be taken back; a directory that cannot be
  // flushed does not undo it.
  fsync(where.dirFd);
  flushed.push_back(id);
}

// A rename that fails leaves the old file where it is.
std::string outputKeptAt(const OutputState&) { return {}; }

int releaseOutput(OutputState& state) {
  closeTemporary(state);
  // After a place the kept old file goes; after a restore it is the file
  // again and no longer under this name.
  if (state.keptName[0] != '\0') dropTemporary(state.target.where.dirFd, state.keptName);
  state.keptName[0] = '\0';
  const int id = state.target.outputId;
  state.target.outputId = -1;
  state.target.reset();
  state.method = OutputMethod::None;
  state.renamed = false;
  return id;
}
