// Puts a whole new file in place of an output: by rename, rewritten in place
// after reserving its size, or written straight to a device or descriptor
// (the rules are in file_replace.h).
#include "file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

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

// True when `ulimit -f` (or a failure to read the limit) may stop a write.
bool fileSizeLimited() {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
}

// True when a file may grow to `end` bytes under the file-size limit.
bool withinFileSizeLimit(uint64_t end) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         end <= limit.rlim_cur;
}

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
Reserve reserveSpace(int fd, off_t offset, size_t size) {
  if (size == 0) return Reserve::Done;
  int result;
  do result = fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size));
  while (result != 0 && errno == EINTR);
  if (result == 0) return Reserve::Done;
  return errno == EOPNOTSUPP || errno == ENOSYS ? Reserve::Unsupported : Reserve::Failed;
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

}  // namespace

OutputBatch::OutputBatch() : umask_(currentUmask()), fileSizeLimited_(fileSizeLimited()) {}

OutputBatch::~OutputBatch() { flushDirectories(); }

void OutputBatch::flushDirectories() {
  for (size_t i = 0; i < count_; ++i) {
    fsync(pending_[i].fd);
    close(pending_[i].fd);
  }
  count_ = 0;
}

void OutputBatch::renamedIn(int fd, const struct stat& dir) {
  // The held descriptor keeps the directory alive, so device and inode
  // cannot stand for another directory meanwhile.
  for (size_t i = 0; i < count_; ++i)
    if (pending_[i].dev == dir.st_dev && pending_[i].ino == dir.st_ino) {
      close(fd);
      return;
    }
  if (count_ == kMaxDirectories) {
    fsync(pending_[0].fd);
    close(pending_[0].fd);
    for (size_t i = 1; i < count_; ++i) pending_[i - 1] = pending_[i];
    --count_;
  }
  pending_[count_++] = {fd, dir.st_dev, dir.st_ino};
}

FileReplacer::~FileReplacer() { discard(); }

void FileReplacer::discard() {
  if (tempFd_ >= 0) close(tempFd_);
  tempFd_ = -1;
  if (tempName_[0] != '\0') dropTemporary(target_.where.dirFd, tempName_);
  tempName_[0] = '\0';
  method_ = Method::None;
  forUpdate_ = false;
  dirStatKnown_ = false;
  target_.reset();
}

const std::string& FileReplacer::target() const {
  if (!described_ && target_.where.dirFd >= 0) {
    targetPath_ = describe(target_.where, path_);
    described_ = true;
  }
  return targetPath_;
}

// The directory the target lives in, looked at once.
const struct stat* FileReplacer::directoryStat() {
  if (!dirStatKnown_) dirStatKnown_ = fstat(target_.where.dirFd, &dirStat_) == 0;
  return dirStatKnown_ ? &dirStat_ : nullptr;
}

// A file something is mounted on: rename cannot replace it.
bool FileReplacer::isMountPoint() {
  const struct stat* dir = directoryStat();
  if (dir != nullptr && dir->st_dev != target_.st.st_dev) return true;
  const NameEntry& file = target_.where.found;
  return file.mountRootKnown && file.mountRoot;
}

std::FILE* FileReplacer::openForUpdate(const std::string& path) {
  discard();
  if (!openTarget(path, OpenPurpose::Update, target_)) return nullptr;
  int reader = fcntl(target_.fd, F_DUPFD_CLOEXEC, 3);
  std::FILE* stream = reader >= 0 ? fdopen(reader, "rb") : nullptr;
  if (stream == nullptr) {
    if (reader >= 0) close(reader);
    discard();
    return nullptr;
  }
  path_ = path;
  forUpdate_ = true;
  return stream;
}

bool FileReplacer::open(const std::string& path) {
  if (!(forUpdate_ && path == path_ && method_ == Method::None)) {
    discard();
    if (!openTarget(path, OpenPurpose::Replace, target_)) return false;
  }
  path_ = path;
  targetPath_ = path;
  described_ = true;
  switch (target_.kind) {
    case TargetKind::Descriptor:
    case TargetKind::Device: method_ = Method::Direct; return true;
    case TargetKind::Missing:
      described_ = false;
      if (prepareRename()) return true;
      break;
    case TargetKind::Regular: {
      described_ = false;
      const bool renameable = target_.st.st_nlink == 1 && !isMountPoint();
      if (renameable && prepareRename()) return true;
      if (target_.writable) {
        method_ = Method::InPlace;
        return true;
      }
      break;
    }
    case TargetKind::None: break;
  }
  discard();
  return false;
}

// Makes the temporary; for an existing file it must take the file's owner
// and group, or the file is rewritten in place instead.
bool FileReplacer::prepareRename() {
  tempFd_ = createTemporary(target_.where.dirFd, tempName_);
  if (tempFd_ < 0) {
    tempName_[0] = '\0';
    return false;
  }
  if (target_.kind == TargetKind::Regular &&
      fchown(tempFd_, target_.st.st_uid, target_.st.st_gid) != 0) {
    close(tempFd_);
    tempFd_ = -1;
    dropTemporary(target_.where.dirFd, tempName_);
    tempName_[0] = '\0';
    return false;
  }
  method_ = Method::Rename;
  return true;
}

bool FileReplacer::commit(const uint8_t* bytes, size_t size) {
  FileSizeSignalIgnored sizeSignal(batch_ != nullptr ? batch_->fileSizeLimited_
                                                     : fileSizeLimited());
  bool ok = false;
  switch (method_) {
    case Method::Rename: ok = commitRename(bytes, size); break;
    case Method::InPlace: ok = commitInPlace(bytes, size); break;
    case Method::Direct: ok = commitDirect(bytes, size); break;
    case Method::None: break;
  }
  discard();  // also gives up the lock, after the file is in place
  return ok;
}

bool FileReplacer::commitRename(const uint8_t* bytes, size_t size) {
  mode_t mode = kNewFileMode & ~(batch_ != nullptr ? batch_->umask_ : currentUmask());
  if (target_.kind == TargetKind::Regular) {
    mode = target_.st.st_mode & 07777;
    // Set-user-ID and set-group-ID stay only when the owner and group took;
    // without them there is nothing to ask.
    struct stat temp;
    if ((mode & kOwnerBoundBits) &&
        (fstat(tempFd_, &temp) != 0 || temp.st_uid != target_.st.st_uid ||
         temp.st_gid != target_.st.st_gid))
      mode &= ~kOwnerBoundBits;
  }
  bool ok = writeAll(tempFd_, bytes, size) && fsync(tempFd_) == 0 && fchmod(tempFd_, mode) == 0;
  ok = close(tempFd_) == 0 && ok;
  tempFd_ = -1;
  if (!ok) return false;

  const OutputLocation& where = target_.where;
  if (renameat(where.dirFd, tempName_, where.dirFd, where.name.c_str()) == 0) {
    forgetTemporary(where.dirFd, tempName_);
    tempName_[0] = '\0';
    // The rename is done and cannot be taken back; a directory that cannot
    // be flushed does not undo it.
    if (!where.dirReadable) return true;
    if (batch_ == nullptr) {
      fsync(where.dirFd);
    } else if (const struct stat* dir = directoryStat()) {
      batch_->renamedIn(where.dirFd, *dir);  // the batch owns it now
      target_.where.dirFd = -1;
    } else {
      fsync(where.dirFd);
    }
    return true;
  }
  // A mount point that the checks in open() could not see.
  const bool busy = errno == EBUSY || errno == EXDEV;
  dropTemporary(where.dirFd, tempName_);
  tempName_[0] = '\0';
  return busy && target_.kind == TargetKind::Regular && target_.writable &&
         commitInPlace(bytes, size);
}

bool FileReplacer::commitInPlace(const uint8_t* bytes, size_t size) {
  StopSignalsBlocked stops;
  const int fd = target_.fd;
  struct stat now;
  if (fstat(fd, &now) != 0 || !withinFileSizeLimit(size)) return false;
  const size_t oldSize = static_cast<size_t>(now.st_size);
  switch (reserveSpace(fd, 0, size)) {
    case Reserve::Done: break;
    case Reserve::Failed: return false;
    case Reserve::Unsupported:
      // The growth is written first: when it does not fit, the file is cut
      // back to its old size and nothing of the old bytes has changed.
      if (size > oldSize &&
          !writeAllAt(fd, bytes + oldSize, size - oldSize, static_cast<off_t>(oldSize))) {
        (void)ftruncate(fd, static_cast<off_t>(oldSize));
        return false;
      }
      break;
  }
  return writeAllAt(fd, bytes, size, 0) && ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         fsync(fd) == 0;
}

bool FileReplacer::commitDirect(const uint8_t* bytes, size_t size) {
  const int fd = target_.fd;
  // What the run printed before goes first when the descriptor is its own
  // standard output.
  if (target_.kind == TargetKind::Descriptor) std::fflush(nullptr);
  if (!S_ISREG(target_.st.st_mode)) {
    if (!writeAll(fd, bytes, size)) return false;
    // Devices and pipes keep nothing to flush; only a real failure counts.
    return fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  }
  // A regular file behind a descriptor: written at the descriptor's position.
  off_t position = (fcntl(fd, F_GETFL) & O_APPEND) ? target_.st.st_size : lseek(fd, 0, SEEK_CUR);
  if (position < 0) position = 0;
  if (!withinFileSizeLimit(static_cast<uint64_t>(position) + size)) return false;
  if (reserveSpace(fd, position, size) == Reserve::Failed) return false;
  return writeAll(fd, bytes, size) && fsync(fd) == 0;
}

bool FileReplacer::isFile(const FileIdentity& file) const {
  return target_.fd >= 0 && file.known && file.device == target_.st.st_dev &&
         file.inode == target_.st.st_ino;
}

ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size) {
  FileReplacer out;
  if (!out.open(path)) return ReplaceResult::OpenFailed;
  return out.commit(bytes, size) ? ReplaceResult::Ok : ReplaceResult::WriteFailed;
}
