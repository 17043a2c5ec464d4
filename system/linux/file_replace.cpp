// Puts a whole new file in place of an output: by rename, rewritten in place
// after reserving its size, or written straight to a device or descriptor
// (the rules are in file_replace.h).
#include "file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run_file_id.h"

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
// them (see file_replace.h).
bool rewriteInPlace(int fd, const uint8_t* bytes, size_t size) {
  StopSignalsBlocked stops;
  struct stat now;
  if (fstat(fd, &now) != 0 || !withinFileSizeLimit(size)) return false;
  const size_t oldSize = static_cast<size_t>(now.st_size);
  switch (reserveSpace(fd, 0, size)) {
    case Reserve::Done: break;
    case Reserve::Failed: return false;
    case Reserve::Unsupported:
      // Every block of the old size that the new bytes cover is allocated
      // first by writing the old bytes back (a sparse file's holes need
      // blocks too), then the growth is written: when either does not fit,
      // the file is cut back to its old size and no old byte has changed.
      if (!allocateByRewriting(fd, std::min(oldSize, size))) return false;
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

}  // namespace

OutputBatch::OutputBatch() : umask_(currentUmask()), fileSizeLimited_(fileSizeLimited()) {}

OutputBatch::~OutputBatch() {
  finish();
  flushDirectories();
  for (int id : placedOutputs_) forgetRunOutput(id);
}

bool OutputBatch::finish() {
  // First every temporary is flushed: a rename never puts a file in place
  // before its bytes are on the disk.
  size_t flushed = 0;
  while (flushed < stagedCount_ && flushStaged(flushed)) ++flushed;
  // Then the renames, in order, up to the first that fails.
  bool ok = true;
  for (size_t i = 0; i < stagedCount_; ++i) {
    ok = ok && i < flushed && placeStaged(staged_[i]);
    if (!ok) dropStaged(staged_[i]);
  }
  stagedCount_ = 0;
  // Then each directory, once.
  flushDirectories();
  return ok;
}

// Flushes staged temporary `i`. Many temporaries on one file system are
// flushed together by one syncfs(), which writes them (and whatever else is
// waiting there) with one journal commit and one cache flush of the disk,
// where one fsync() each would pay both every time.
bool OutputBatch::flushStaged(size_t i) {
  Staged& file = staged_[i];
  if (file.flushed) return true;
  struct stat st;
  if (fstat(file.tempFd, &st) != 0) return false;
  size_t sameDisk = 0;
  for (size_t j = i; j < stagedCount_; ++j) {
    struct stat other;
    staged_[j].onDevice = fstat(staged_[j].tempFd, &other) == 0 && other.st_dev == st.st_dev;
    sameDisk += staged_[j].onDevice;
  }
  if (sameDisk < kMinSharedFlush) return (file.flushed = fsync(file.tempFd) == 0);
  if (syncfs(file.tempFd) != 0) return false;
  for (size_t j = i; j < stagedCount_; ++j)
    if (staged_[j].onDevice) staged_[j].flushed = true;
  return true;
}

// Renames one flushed temporary over its name; where rename cannot replace
// the file after all (a mount point open() could not see), rewrites the file
// in place from the temporary's bytes.
bool OutputBatch::placeStaged(Staged& file) {
  bool ok = close(file.tempFd) == 0;
  file.tempFd = -1;
  if (ok && renameat(file.dirFd, file.tempName, file.dirFd, file.name.c_str()) == 0) {
    forgetTemporary(file.dirFd, file.tempName);
    file.tempName[0] = '\0';
    if (file.dirReadable && file.dirKnown) {
      renamedIn(file.dirFd, file.dir);  // the batch owns it now
    } else {
      if (file.dirReadable) fsync(file.dirFd);
      close(file.dirFd);
    }
    file.dirFd = -1;
    if (file.targetFd >= 0) close(file.targetFd);  // the lock goes with it
    file.targetFd = -1;
    // Still an output of the run: a later name of the batch that leads here
    // is refused as well.
    placedOutputs_.push_back(file.outputId);
    file.outputId = -1;
    ++placed_;
    return true;
  }
  if (!ok || !(errno == EBUSY || errno == EXDEV) || !file.targetWritable) return false;
  std::vector<uint8_t> bytes;
  int temp = openat(file.dirFd, file.tempName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  ok = temp >= 0 && fstat(temp, &st) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    ok = pread(temp, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  }
  if (temp >= 0) close(temp);
  if (!ok || !rewriteInPlace(file.targetFd, bytes.data(), bytes.size())) return false;
  ++placed_;
  dropStaged(file);
  return true;
}

void OutputBatch::dropStaged(Staged& file) {
  if (file.tempFd >= 0) close(file.tempFd);
  file.tempFd = -1;
  if (file.tempName[0] != '\0' && file.dirFd >= 0) dropTemporary(file.dirFd, file.tempName);
  file.tempName[0] = '\0';
  if (file.dirFd >= 0) close(file.dirFd);
  file.dirFd = -1;
  if (file.targetFd >= 0) close(file.targetFd);
  file.targetFd = -1;
  forgetRunOutput(file.outputId);
  file.outputId = -1;
}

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
  Refusal refusal;
  if (!openTarget(path, OpenPurpose::Update, target_, refusal)) {
    error_ = errno != 0 ? systemError(path, errno) : refusalAt(path, refusal);
    return nullptr;
  }
  int reader = fcntl(target_.fd, F_DUPFD_CLOEXEC, 3);
  std::FILE* stream = reader >= 0 ? fdopen(reader, "rb") : nullptr;
  if (stream == nullptr) {
    error_ = systemError(path, errno != 0 ? errno : EMFILE);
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
    Refusal refusal;
    if (!openTarget(path, OpenPurpose::Replace, target_, refusal)) {
      error_ = errno != 0 ? systemError(path, errno) : refusalAt(path, refusal);
      return false;
    }
  }
  path_ = path;
  targetPath_ = path;
  described_ = true;
  struct stat standardOutput;
  if (fstat(STDOUT_FILENO, &standardOutput) == 0 && sameFile(standardOutput, target_.st))
    noteOutputThroughStandardOutput();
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
  error_ = systemError(path, errno != 0 ? errno : EACCES);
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
      (fchown(tempFd_, target_.st.st_uid, target_.st.st_gid) != 0 ||
       !copyAttributes(target_.fd, tempFd_))) {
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
  // An input the run read after open() (beastpack's pictures) is never written.
  if (target_.fd >= 0 && S_ISREG(target_.st.st_mode) && isRunInput(runFileIdOf(target_.st))) method_ = Method::None;
  // The outputs of a batch are put in place in the order of their commits.
  if (batch_ != nullptr && method_ != Method::Rename && !batch_->finish()) method_ = Method::None;
  switch (method_) {
    case Method::Rename: ok = commitRename(bytes, size); break;
    case Method::InPlace: ok = rewriteInPlace(target_.fd, bytes, size); break;
    case Method::Direct: ok = commitDirect(bytes, size); break;
    case Method::None: break;
  }
  if (!ok) error_ = systemError(path_, errno);
  if (ok && batch_ != nullptr && method_ != Method::Rename) ++batch_->placed_;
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
  // A batch flushes its temporaries together, before their renames.
  bool ok = writeAll(tempFd_, bytes, size) && (batch_ != nullptr || fsync(tempFd_) == 0) &&
            fchmod(tempFd_, mode) == 0;
  struct stat written;
  if (ok && fstat(tempFd_, &written) == 0) noteRunOutputFile(target_.outputId, runFileIdOf(written));
  if (ok && batch_ != nullptr) return stageIn(*batch_);
  ok = close(tempFd_) == 0 && ok;
  tempFd_ = -1;
  if (!ok) return false;

  const OutputLocation& where = target_.where;
  if (renameat(where.dirFd, tempName_, where.dirFd, where.name.c_str()) == 0) {
    forgetTemporary(where.dirFd, tempName_);
    tempName_[0] = '\0';
    // The rename is done and cannot be taken back; a directory that cannot
    // be flushed does not undo it.
    if (where.dirReadable) fsync(where.dirFd);
    return true;
  }
  // A mount point that the checks in open() could not see.
  const bool busy = errno == EBUSY || errno == EXDEV;
  dropTemporary(where.dirFd, tempName_);
  tempName_[0] = '\0';
  return busy && target_.kind == TargetKind::Regular && target_.writable &&
         rewriteInPlace(target_.fd, bytes, size);
}

// Hands the written temporary, the directory and the locked file to the
// batch, which puts it in place with the others.
bool FileReplacer::stageIn(OutputBatch& batch) {
  if (batch.stagedCount_ == OutputBatch::kMaxStaged && !batch.finish()) return false;
  OutputBatch::Staged& file = batch.staged_[batch.stagedCount_++];
  const struct stat* dir = directoryStat();
  file.dirKnown = dir != nullptr;
  if (dir != nullptr) file.dir = *dir;
  file.tempFd = tempFd_;
  tempFd_ = -1;
  std::memcpy(file.tempName, tempName_, kTempNameBytes);
  tempName_[0] = '\0';
  file.dirFd = target_.where.dirFd;
  target_.where.dirFd = -1;
  file.dirReadable = target_.where.dirReadable;
  file.name = target_.where.name;
  file.targetWritable = target_.kind == TargetKind::Regular && target_.writable;
  file.targetFd = target_.fd;
  target_.fd = -1;
  file.flushed = false;
  file.outputId = target_.outputId;  // recorded until the file is in place
  target_.outputId = -1;
  return true;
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

ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size,
                          FileError* error) {
  FileReplacer out;
  ReplaceResult result = ReplaceResult::Ok;
  if (!out.open(path)) {
    result = ReplaceResult::OpenFailed;
  } else if (!out.commit(bytes, size)) {
    result = ReplaceResult::WriteFailed;
  }
  if (error != nullptr) *error = out.error();
  return result;
}
