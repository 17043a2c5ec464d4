// The Windows rules of output replacement (file_replace.h) that Linux has no
// counterpart for: the lock leaves readers and the rename alone, attributes
// and the ACL stay, UTF-8 names and paths past 260 characters work, reserved
// device names, and identity by volume serial number and file index.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "file_replace.h"
#include "input_file.h"
#include "lock_wait.h"
#include "output_faults.h"
#include "output_target.h"
#include "tool_run.h"
#include "wide_path.h"

namespace {

const Bytes kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

bool replaceWith(const std::string& path, const Bytes& bytes) {
  return replaceFile(path, bytes.data(), bytes.size()) == ReplaceResult::Ok;
}

// Read plainly, not through readInputFile: that would make the file an
// input of this process, which its later replacement must then refuse.
Bytes readBack(const std::string& path) {
  std::FILE* file = _wfopen(longPath(path).c_str(), L"rb");
  if (file == nullptr) return {};
  Bytes bytes;
  uint8_t block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  std::fclose(file);
  return bytes;
}

TEST(WindowsFiles, LockLeavesReadersAndTheRenameAlone) {
  TempDir dir;
  writeFile(dir / "t", std::string("old"));
  FileReplacer out;
  ASSERT_TRUE(out.open(dir / "t"));
  // A reader that shares nothing but reading and writing still opens and
  // reads the locked file.
  HANDLE reader = CreateFileW(longPath(dir / "t").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char text[8] = {};
  DWORD n = 0;
  EXPECT_TRUE(ReadFile(reader, text, sizeof text, &n, nullptr));
  EXPECT_EQ(std::string(text, n), "old");
  // Another run's lock is refused while this one holds it.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
  EXPECT_FALSE(LockFileEx(reader, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  CloseHandle(reader);
  EXPECT_TRUE(out.commit(kNew.data(), kNew.size()));
  EXPECT_EQ(readBack(dir / "t"), kNew);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"t"});
}

TEST(WindowsFiles, ReplacedFileKeepsAttributesAndSecurity) {
  TempDir dir;
  const std::string path = dir / "kept.bin";
  writeFile(path, std::string("old"));
  const std::wstring name = longPath(path);
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  auto security = [&name] {
    DWORD needed = 0;
    GetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::string descriptor(needed, '\0');
    if (needed == 0 || !GetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION,
                                         descriptor.data(), needed, &needed))
      return std::string();
    return descriptor;
  };
  // A descriptor the system cannot give is a failure, not an empty match.
  const std::string before = security();
  ASSERT_FALSE(before.empty()) << "GetFileSecurityW failed: " << GetLastError();
  ASSERT_TRUE(replaceWith(path, kNew));
  EXPECT_EQ(readBack(path), kNew);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
  const std::string after = security();
  ASSERT_FALSE(after.empty()) << "GetFileSecurityW failed: " << GetLastError();
  EXPECT_EQ(after, before);
}

TEST(WindowsFiles, Utf8AndLongNames) {
  TempDir dir;
  // "päivä-日本.bin" in UTF-8.
  const std::string utf8 = dir / "p\xC3\xA4iv\xC3\xA4-\xE6\x97\xA5\xE6\x9C\xAC.bin";
  ASSERT_TRUE(replaceWith(utf8, kNew));
  EXPECT_EQ(readBack(utf8), kNew);
  EXPECT_TRUE(identityOf(utf8).known);

  // Three levels of 100 characters: more than 300 in all.
  std::string deep = dir.path();
  for (int level = 0; level < 3; ++level) {
    deep += "/" + std::string(100, static_cast<char>('a' + level));
    ASSERT_TRUE(CreateDirectoryW(longPath(deep).c_str(), nullptr)) << GetLastError();
  }
  const std::string longName = deep + "/out.bin";
  ASSERT_GT(longName.size(), 300u);
  ASSERT_TRUE(replaceWith(longName, kNew));
  EXPECT_EQ(readBack(longName), kNew);
  ASSERT_TRUE(replaceWith(longName, Bytes{'2'}));
  EXPECT_EQ(readBack(longName), Bytes{'2'});
}

TEST(WindowsFiles, ReservedDeviceNames) {
  TempDir dir;
  // NUL takes the bytes as /dev/null does, with or without an extension.
  EXPECT_TRUE(replaceWith("NUL", kNew));
  EXPECT_TRUE(replaceWith(dir / "nul.bin", kNew));
  for (const char* name : {"COM1", "lpt2.txt", "PRN", "aux"}) {
    EXPECT_EQ(replaceFile(dir / name, kNew.data(), kNew.size()), ReplaceResult::OpenFailed)
        << name;
  }
  EXPECT_TRUE(dir.list().empty());
}

TEST(WindowsFiles, IdentityComesFromTheFileIndex) {
  TempDir dir;
  writeFile(dir / "a", std::string("a"));
  writeFile(dir / "b", std::string("b"));
  const FileIdentity a = identityOf(dir / "a");
  ASSERT_TRUE(a.known);
  EXPECT_TRUE(sameFile(a, identityOf(dir.path() + "\\a")));
  EXPECT_FALSE(sameFile(a, identityOf(dir / "b")));
  FileReplacer out;
  ASSERT_TRUE(out.open(dir / "a"));
  EXPECT_TRUE(out.isFile(a));
  EXPECT_FALSE(out.isFile(identityOf(dir / "b")));
}

}  // namespace

// An output that is one of the run's inputs is refused by its volume serial
// number and file index (the C library's st_ino is 0 there), whatever name
// leads to it; two outputs of a batch under names that differ in case only
// are one file.
TEST(WindowsFiles, OutputThatIsAnInputOrAnEarlierOutputIsRefused) {
  // Kept to the end of the test process, as a tool's inputs are kept to the
  // end of its run: a later test's new file could otherwise get the file
  // index of this input and be refused as one.
  static TempDir dir;
  const std::string input = dir.path() + "/input.bin";
  writeFile(dir / "input.bin", Bytes{'i'});
  BulkBytes read;
  ASSERT_EQ(readInputFile(input, 1024, read), InputRead::Ok);
  EXPECT_EQ(replaceFile(input, kNew.data(), kNew.size()), ReplaceResult::OpenFailed);
  EXPECT_EQ(replaceFile(dir.path() + "\\INPUT.BIN", kNew.data(), kNew.size()),
            ReplaceResult::OpenFailed);
  EXPECT_EQ(readBack(input), Bytes{'i'});

  OutputBatch batch;
  FileReplacer first(batch);
  ASSERT_TRUE(first.open(dir.path() + "/out.bin"));
  ASSERT_TRUE(first.stage(kNew.data(), kNew.size()));
  FileReplacer second(batch);
  EXPECT_FALSE(second.open(dir.path() + "/OUT.bin"));
  EXPECT_TRUE(batch.commit());
  EXPECT_EQ(batch.placed(), 1u);
  EXPECT_EQ(readBack(dir.path() + "/out.bin"), kNew);
}

// A run that waits more than two seconds for another process's lock says so
// once on standard error, then writes as usual when the lock is free.
TEST(WindowsFiles, LockWaitIsAnnouncedAfterTwoSeconds) {
  TempDir dir;
  const std::string path = dir.path() + "/locked.bin";
  writeFile(dir / "locked.bin", Bytes{'o'});
  HANDLE holder = CreateFileW(longPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
  ASSERT_TRUE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  std::thread release([&] {
    Sleep(2500);
    UnlockFileEx(holder, 0, 1, 0, &at);
    CloseHandle(holder);
  });
  // The seam says nothing itself: the frame installs the notice; here the
  // test does.
  setLockWaitNotice([](const std::string& file) {
    std::fprintf(stderr, "test: waiting for %s: another process holds its lock\n", file.c_str());
  });
  testing::internal::CaptureStderr();
  const ReplaceResult result = replaceFile(path, kNew.data(), kNew.size());
  const std::string err = testing::internal::GetCapturedStderr();
  release.join();
  EXPECT_EQ(result, ReplaceResult::Ok);
  const std::string notice = "waiting for " + path + ": another process holds its lock\n";
  EXPECT_TRUE(err.ends_with(notice)) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_EQ(readBack(path), kNew);
}

// Parallel `add` runs on one file (a build with many jobs) all land: a run
// never finds the file missing while another run replaces it (ReplaceFileW
// is not one step), and the lock puts the runs one after another.
TEST(WindowsFiles, ParallelAddRunsAllLand) {
  constexpr int kRounds = 3;
  constexpr int kRunsAtOnce = 12;
  TempDir dir;
  const std::vector<std::string> rest = {"2", "3", "4", "5", "6", "7", "8", "9", "(", ")", "(", ")"};
  auto schemegen = [&](const std::string& mode, int code) {
    std::vector<std::string> args = {"skins.bin", mode, std::to_string(code)};
    args.insert(args.end(), rest.begin(), rest.end());
    return runTool("schemegen", args, dir.path());
  };
  ASSERT_EQ(schemegen("new", 0).exitCode, 0);
  std::vector<ToolResult> results(kRounds * kRunsAtOnce);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> runs;
    for (int i = 0; i < kRunsAtOnce; ++i) {
      const int code = round * kRunsAtOnce + i + 1;
      runs.emplace_back([&, code] { results[code - 1] = schemegen("add", code); });
    }
    for (std::thread& run : runs) run.join();
  }
  for (const ToolResult& result : results) EXPECT_EQ(result.exitCode, 0) << result.err;
  const ToolResult listed = runTool("schemedump", {"skins.bin"}, dir.path());
  ASSERT_EQ(listed.exitCode, 0);
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1 + kRounds * kRunsAtOnce);
}

// ReplaceFileW results that went part of the way, made by the seam's test
// hook as Microsoft documents them (wine's ReplaceFileW never returns them):
// 1176 moved nothing, so the run fails with the old file in place; 1177 left
// the old file under the backup name and nothing under the target's, so the
// run finishes the replacement itself. Either way one whole file holds the
// name and no temporary or backup is left.
TEST(WindowsFiles, ReplacementsThatGoPartOfTheWay) {
  struct Case {
    DWORD error;
    bool replaced;
  };
  for (const Case& c : {Case{1176, false}, Case{1177, true}}) {
    SCOPED_TRACE(c.error);
    TempDir dir;
    writeFile(dir / "t", std::string("old"));
    failOutputStep(OutputStep::Replace, 1, static_cast<int>(c.error));
    const bool written = replaceWith(dir / "t", kNew);
    failOutputStep(OutputStep::Replace, 0, 0);
    EXPECT_EQ(written, c.replaced);
    EXPECT_EQ(readBack(dir / "t"), c.replaced ? kNew : Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"t"});
  }
}

// A name given with the "\\?\" prefix is taken as it is: "nul" there is an
// ordinary file, not the null device.
TEST(WindowsFiles, PrefixedNamesAreNeverDevices) {
  TempDir dir;
  // The folder's long form, then the name: the system's own making of a full
  // path would turn "nul" into the device.
  const std::string nul = narrow(longPath(dir.path())) + "\\nul";
  ASSERT_TRUE(replaceWith(nul, kNew));
  EXPECT_EQ(readBack(nul), kNew);
  // Removed by its prefixed name: the folder's clean-up would reach the device.
  EXPECT_TRUE(DeleteFileW(longPath(nul).c_str())) << GetLastError();
  EXPECT_EQ(dir.list(), std::vector<std::string>{});
}
