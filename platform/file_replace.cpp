/*
 * Replaces a file whole or not at all. open() follows links from the given path to the file a
 * write would reach, accepts only a writable regular file or a missing one, notes the permission
 * bits to give it, and creates a hidden temporary beside it with mkstemp. commit() writes, syncs,
 * sets the mode on and closes that temporary, then renames it over the target. fd_ and temp_ carry
 * the state from open to commit, and discard(), also run by the destructor, closes and unlinks
 * whatever temporary is left.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxLinkDepth = 40;

std::string dirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links, also dangling ones, to the path that a write through
// `path` would reach. Empty when the chain is too long or unreadable.
std::string followLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // The buffer holds st_size bytes, or PATH_MAX when lstat reports size zero, plus one spare,
    // since readlink fills at most size - 1.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return {};
    std::string link(buf.data(), static_cast<size_t>(n));
    // Relative link text is taken from the link's own directory: a link "a/l" reading "x" leads to
    // "a/x".
    path = (!link.empty() && link[0] == '/') ? link : dirName(path) + "/" + link;
  }
  return {};
}

// The umask can only be read by setting it, so it is set to 0 and put back at once.
unsigned currentUmask() {
  mode_t old = umask(0);
  umask(old);
  return old;
}

// Writes every byte. A file-size limit makes write() fail with EFBIG rather
// than end the process with SIGXFSZ, so the temporary is still removed.
bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  bool ok = true;
  while (ok && size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      // Only EINTR retries; any other error ends the loop with false.
      ok = errno == EINTR;
      continue;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  sigaction(SIGXFSZ, &previous, nullptr);
  return ok;
}

}  // namespace

FileReplacer::~FileReplacer() { discard(); }

void FileReplacer::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool FileReplacer::open(const std::string& path) {
  discard();
  if (path.empty()) return false;
  target_ = followLinks(path);
  if (target_.empty()) return false;

  struct stat st;
  if (stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    if (access(target_.c_str(), W_OK) != 0) return false;
    mode_ = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode_ = 0666 & ~currentUmask();
  } else {
    return false;
  }

  // For the target "d/out.bin" the pattern is "d/.out.bin.XXXXXX", in the same directory, so the
  // later rename stays on one filesystem.
  std::string pattern = dirName(target_) + "/." + baseName(target_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) return false;
  temp_ = name.data();
  return true;
}

bool FileReplacer::commit(const uint8_t* bytes, size_t size) {
  if (fd_ < 0) return false;
  bool ok = writeAll(fd_, bytes, size) && fsync(fd_) == 0 &&
            fchmod(fd_, static_cast<mode_t>(mode_)) == 0;
  // The temporary is closed even after an earlier failure, and a failed close fails the commit
  // too.
  ok = (close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok && rename(temp_.c_str(), target_.c_str()) == 0) {
    temp_.clear();
    return true;
  }
  // temp_ is still set here, so discard() unlinks the temporary and the target keeps its old
  // bytes.
  discard();
  return false;
}

ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size) {
  FileReplacer out;
  if (!out.open(path)) return ReplaceResult::OpenFailed;
  return out.commit(bytes, size) ? ReplaceResult::Ok : ReplaceResult::WriteFailed;
}
