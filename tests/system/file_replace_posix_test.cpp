// Whole-file replacement where it needs POSIX: modes and the umask, symbolic
// and hard links, descriptor names, flock and FIFOs, and the directory
// descriptors a batch holds. The portable cases are in file_replace_test.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "file_replace.h"
#include "tool_run.h"

namespace {
const Bytes kNew = {'n', 'e', 'w'};

mode_t modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// How many descriptors of this process stand for the directory `path`. A
// /proc that cannot be read fails the test (and counts SIZE_MAX), rather
// than count none.
size_t descriptorsOf(const std::string& path) {
  size_t count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) {
    ADD_FAILURE() << "/proc/self/fd cannot be read: " << std::strerror(errno);
    return SIZE_MAX;
  }
  while (dirent* entry = readdir(fds)) {
    char text[PATH_MAX];
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t n = readlink(link.c_str(), text, sizeof text);
    if (n > 0 && std::string(text, static_cast<size_t>(n)) == path) ++count;
  }
  closedir(fds);
  return count;
}

bool writeIn(OutputBatch& batch, const std::string& path, const Bytes& bytes) {
  FileReplacer out(batch);
  return out.open(path) && out.stage(bytes.data(), bytes.size());
}
}  // namespace

TEST(FileReplace, NewFileGetsTheUmaskedDefaultMode) {
  TempDir dir;
  mode_t old = umask(027);
  EXPECT_EQ(replaceFile(dir / "a", kNew.data(), kNew.size()), ReplaceResult::Ok);
  umask(old);
  EXPECT_EQ(readFile(dir / "a"), kNew);
  EXPECT_EQ(modeOf(dir / "a"), 0640u);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a"}));
}

TEST(FileReplace, ExistingFileKeepsItsModeAndLinksAreFollowed) {
  TempDir dir;
  writeFile(dir / "t", std::string("old contents"));
  ASSERT_EQ(chmod((dir / "t").c_str(), 0604), 0);
  ASSERT_EQ(symlink("t", (dir / "l1").c_str()), 0);
  ASSERT_EQ(symlink(dir.path().c_str(), (dir / "here").c_str()), 0);
  ASSERT_EQ(symlink("here/l1", (dir / "l2").c_str()), 0);  // a chain through a folder link
  EXPECT_EQ(replaceFile(dir / "l2", kNew.data(), kNew.size()), ReplaceResult::Ok);
  EXPECT_EQ(readFile(dir / "t"), kNew);
  EXPECT_EQ(modeOf(dir / "t"), 0604u);
  struct stat st;
  ASSERT_EQ(lstat((dir / "l1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A dangling link creates the file it names.
  ASSERT_EQ(symlink("made", (dir / "dangling").c_str()), 0);
  EXPECT_EQ(replaceFile(dir / "dangling", kNew.data(), kNew.size()), ReplaceResult::Ok);
  EXPECT_EQ(readFile(dir / "made"), kNew);
}

TEST(FileReplace, ALinkLoopCannotBeWritten) {
  TempDir dir;
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  EXPECT_EQ(replaceFile(dir / "loop", kNew.data(), kNew.size()), ReplaceResult::OpenFailed);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"loop"}));
}

TEST(FileReplace, HardLinkedFileIsRewrittenInPlace) {
  TempDir dir;
  writeFile(dir / "t", std::string("a longer old content"));
  ASSERT_EQ(link((dir / "t").c_str(), (dir / "u").c_str()), 0);
  struct stat before, after;
  ASSERT_EQ(stat((dir / "t").c_str(), &before), 0);
  EXPECT_EQ(replaceFile(dir / "t", kNew.data(), kNew.size()), ReplaceResult::Ok);
  ASSERT_EQ(stat((dir / "t").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(readFile(dir / "t"), kNew);  // cut to the new size
  EXPECT_EQ(readFile(dir / "u"), kNew);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"t", "u"}));
}

TEST(FileReplace, DescriptorNamesAreWrittenAtTheirPosition) {
  TempDir dir;
  int fd = open((dir / "f").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "abc", 3), 3);
  for (const char* prefix : {"/proc/self/fd/", "/dev/fd/"})
    EXPECT_EQ(replaceFile(std::string(prefix) + std::to_string(fd), kNew.data(), kNew.size()),
              ReplaceResult::Ok);
  close(fd);
  EXPECT_EQ(readFile(dir / "f"), Bytes({'a', 'b', 'c', 'n', 'e', 'w', 'n', 'e', 'w'}));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"f"}));

  int readOnly = open((dir / "f").c_str(), O_RDONLY);
  EXPECT_EQ(replaceFile("/dev/fd/" + std::to_string(readOnly), kNew.data(), kNew.size()),
            ReplaceResult::OpenFailed);
  close(readOnly);
}

TEST(FileReplace, TemporaryNameIsShortAndBesideTheRealFile) {
  TempDir dir, other;
  const std::string longName(255, 'x');
  writeFile(other / longName, std::string("old"));
  ASSERT_EQ(symlink((other / longName).c_str(), (dir / "link").c_str()), 0);
  FileReplacer out;
  ASSERT_TRUE(out.open(dir / "link"));
  EXPECT_EQ(out.target(), other / longName);
  std::vector<std::string> names = other.list();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_LE(names[0].size(), 9u);  // ".tw" and six letters sort before the name
  EXPECT_TRUE(out.commit(kNew.data(), kNew.size()));
  EXPECT_EQ(other.list(), std::vector<std::string>{longName});
  EXPECT_EQ(readFile(other / longName), kNew);
}

TEST(FileReplace, UpdateNeedsARegularFileAndHoldsTheLockUntilCommit) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  for (const std::string& path :
       {dir / "fifo", dir / "sub", dir / "missing", std::string("/dev/null")}) {
    FileReplacer out;
    EXPECT_EQ(out.openForUpdate(path), nullptr) << path;
  }

  writeFile(dir / "t", std::string("old"));
  // Another open file description, as another run would have.
  auto lockedElsewhere = [&] {
    int fd = open((dir / "t").c_str(), O_RDONLY);
    bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return busy;
  };
  FileReplacer out;
  std::FILE* in = out.openForUpdate(dir / "t");
  ASSERT_NE(in, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, in), 3u);
  EXPECT_EQ(std::string(text), "old");
  std::fclose(in);
  EXPECT_TRUE(lockedElsewhere());
  ASSERT_TRUE(out.open(dir / "t"));
  EXPECT_TRUE(out.isFile(identityOf(dir / "t")));
  EXPECT_TRUE(lockedElsewhere());
  EXPECT_TRUE(out.commit(kNew.data(), kNew.size()));
  EXPECT_FALSE(lockedElsewhere());
  EXPECT_EQ(readFile(dir / "t"), kNew);
}

// Temporaries ".tw..." in a directory listing.
size_t temporariesIn(const std::vector<std::string>& names) {
  size_t count = 0;
  for (const std::string& name : names) count += name.compare(0, 3, ".tw") == 0;
  return count;
}

// A batch stages its renames: until it commits, every name still holds its
// old file (or none) and the written temporaries wait beside them, and a
// name already staged cannot be opened again; commit() puts them all in
// place and lets every directory go once flushed.
TEST(FileReplace, BatchPutsItsFilesInPlaceWhenItCommits) {
  TempDir a, b;
  writeFile(a / "old", std::string("old"));
  mode_t old = umask(027);
  auto batch = std::make_unique<OutputBatch>();
  umask(old);  // new files take the umask the batch was made with
  for (const std::string& path : {a / "1", a / "2", b / "1", a / "old"})
    EXPECT_TRUE(writeIn(*batch, path, kNew)) << path;
  EXPECT_FALSE(writeIn(*batch, a / "1", kNew));  // staged already
  EXPECT_EQ(batch->placed(), 0u);
  EXPECT_EQ(batch->staged(), 4u);
  EXPECT_EQ(readFile(a / "old"), Bytes({'o', 'l', 'd'}));
  EXPECT_FALSE(fileExists(a / "1"));
  EXPECT_EQ(temporariesIn(a.list()), 3u);
  EXPECT_TRUE(batch->commit());
  EXPECT_EQ(batch->placed(), 4u);
  EXPECT_EQ(a.list(), (std::vector<std::string>{"1", "2", "old"}));
  EXPECT_EQ(b.list(), (std::vector<std::string>{"1"}));
  for (const std::string& path : {a / "1", a / "2", a / "old", b / "1"})
    EXPECT_EQ(readFile(path), kNew) << path;
  EXPECT_EQ(modeOf(a / "2"), 0640u);
  EXPECT_EQ(descriptorsOf(a.path()), 0u);
  EXPECT_EQ(descriptorsOf(b.path()), 0u);

  // As many files as it stages, all put in place by one commit; one more is
  // refused and changes nothing.
  for (size_t i = 0; i < OutputBatch::kMaxStaged; ++i)
    ASSERT_TRUE(writeIn(*batch, a / ("f" + std::to_string(i)), kNew)) << i;
  EXPECT_FALSE(writeIn(*batch, a / "over", kNew));
  EXPECT_FALSE(fileExists(a / "f0"));
  EXPECT_TRUE(batch->commit());
  EXPECT_EQ(batch->placed(), 4 + OutputBatch::kMaxStaged);
  batch.reset();
  EXPECT_EQ(a.list().size(), 3 + OutputBatch::kMaxStaged);
  for (size_t i = 0; i < OutputBatch::kMaxStaged; ++i)
    EXPECT_EQ(readFile(a / ("f" + std::to_string(i))), kNew);
  EXPECT_EQ(descriptorsOf(a.path()), 0u);
}

// A batch's staged files hold their directories until it commits, then
// flushes each once and lets them all go.
TEST(FileReplace, BatchHoldsEachDirectoryUntilItCommits) {
  TempDir a;
  OutputBatch batch;
  constexpr size_t kDirs = 20;
  std::vector<std::string> dirs;
  for (size_t i = 0; i < kDirs; ++i) {
    dirs.push_back(a / ("d" + std::to_string(i)));
    ASSERT_EQ(mkdir(dirs.back().c_str(), 0755), 0);
    EXPECT_TRUE(writeIn(batch, dirs.back() + "/f", kNew));
    EXPECT_TRUE(writeIn(batch, dirs.back() + "/g", kNew));
  }
  // Staged: each file holds its own directory descriptor until renamed.
  EXPECT_EQ(descriptorsOf(dirs[0]), 2u);
  EXPECT_TRUE(batch.commit());
  for (const std::string& dir : dirs) {
    EXPECT_EQ(readFile(dir + "/f"), kNew);
    EXPECT_EQ(descriptorsOf(dir), 0u) << dir;
  }
}
