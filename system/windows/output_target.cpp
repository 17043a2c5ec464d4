// Opens the file an output path names, and locks a regular file for the run,
// on Windows (see output_target.h).
#include "output_target.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>

#include "file_identity.h"
#include "run_files.h"
#include "lock_wait.h"
#include "wide_path.h"

namespace {

// Each new round means another run replaced the file while this one waited,
// so the bound is only a guard against a path that never settles.
constexpr int kMaxLockRounds = 10000;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How long a file that must exist (add mode) is looked for again when its
// name is missing: another run's ReplaceFileW is not one step, and wine's
// leaves the name missing for most of its time.
constexpr ULONGLONG kMissingWaitMs = 1000;
constexpr DWORD kMissingPollMs = 10;

std::wstring directoryOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool isDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path of an open file after links, in long form.
std::wstring finalPath(HANDLE handle, const std::wstring& fallback) {
  DWORD n = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
  if (n == 0) return fallback;
  std::wstring path(n, L'\0');
  n = GetFinalPathNameByHandleW(handle, path.data(), n, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= path.size()) return fallback;
  path.resize(n);
  return path.rfind(L"\\\\?\\", 0) == 0 ? path : fallback;
}

bool describe(HANDLE handle, Target& target) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  if (!fileIdentityOf(handle, target.id)) return false;
  target.links = info.nNumberOfLinks;
  target.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  target.attributes = info.dwFileAttributes;
  return true;
}

// True when `path` names the file `target` holds open.
bool stillNames(const std::wstring& path, const Target& target) {
  HANDLE handle = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FileIdentity now;
  const bool same = fileIdentityOf(handle, now) && sameFile(now, target.id);
  CloseHandle(handle);
  return same;
}

// The name an output is recorded under: its whole long path, as names that
// differ in case only are one name (the directory's identity is left at
// zero; an existing file is also known by its own identity).
std::string recordedName(const std::wstring& path) {
  std::wstring name = path;
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return narrow(name);
}

// Waits for the lock (lock_wait.h): tries without waiting, then, once the
// notice is given, a wait without a limit.
bool lockFile(HANDLE handle, const std::string& path) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
  auto tryOnce = [&] {
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return LockTry::Granted;
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockTry::Busy
                                                                       : LockTry::Failed;
  };
  auto waitBlocking = [&] { return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0; };
  return waitForLock(tryOnce, waitBlocking, path);
}

bool openStandard(DWORD which, Target& target) {
  HANDLE standard = GetStdHandle(which);
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) return false;
  HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, standard, process, &target.handle, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return false;
  target.kind = TargetKind::Descriptor;
  return true;
}

bool openDevice(const wchar_t* name, Target& target) {
  target.handle = CreateFileW(name, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (target.handle == INVALID_HANDLE_VALUE) return false;
  target.kind = TargetKind::Device;
  return true;
}

// Refuses an output that is one of the run's own files; no system error
// tells the caller that the refusal says why.
bool refuseOwnFile(Target& target, Refusal refusal) {
  target.refusal = refusal;
  SetLastError(ERROR_SUCCESS);
  return false;
}

bool openOnce(const std::string& path, OpenPurpose purpose, Target& target, bool& again) {
  again = false;
  const bool update = purpose == OpenPurpose::Update;
  if (!update && path == "/dev/stdout") return openStandard(STD_OUTPUT_HANDLE, target);
  if (!update && path == "/dev/stderr") return openStandard(STD_ERROR_HANDLE, target);
  if (path.empty() || path.back() == '/' || path.back() == '\\') return false;
  const std::wstring name = longPath(path);
  if (name.empty()) return false;
  switch (reservedNameOf(path)) {
    case Reserved::No: break;
    case Reserved::Null: return !update && openDevice(L"\\\\.\\NUL", target);
    case Reserved::Console: return !update && openDevice(L"CONOUT$", target);
    case Reserved::Refused: return false;
  }

  target.handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target.handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (update || error != ERROR_FILE_NOT_FOUND) return false;
    // A new file: its directory must be there.
    target.directory = directoryOf(name);
    if (!isDirectory(target.directory)) return false;
    target.path = name;
    const FileIdentity dir;
    // Another output of the run under the same name is not written twice.
    if (isRunOutput(dir, recordedName(name), nullptr)) return refuseOwnFile(target, Refusal::AnotherOutput);
    target.outputId = noteRunOutput(dir, recordedName(name), nullptr);
    target.kind = TargetKind::Missing;
    return true;
  }
  const DWORD type = GetFileType(target.handle);
  if (type != FILE_TYPE_DISK) {
    if (update) return false;
    target.kind = TargetKind::Device;
    return true;
  }
  if (!describe(target.handle, target)) return false;
  target.path = finalPath(target.handle, name);
  target.directory = directoryOf(target.path);
  // One of the run's own inputs, or an output it already holds (whose lock
  // it would wait for without end), is never written.
  const FileIdentity file = target.id;
  const FileIdentity dir;
  if (isRunInput(file)) return refuseOwnFile(target, Refusal::AnInput);
  if (isRunOutput(dir, recordedName(target.path), &file)) return refuseOwnFile(target, Refusal::AnotherOutput);
  if (!lockFile(target.handle, path)) return false;
  // The size may have changed while the lock was waited for.
  if (!describe(target.handle, target)) return false;
  if (!stillNames(target.path, target)) {
    again = true;
    return false;
  }
  target.outputId = noteRunOutput(dir, recordedName(target.path), &file);
  target.kind = TargetKind::Regular;
  return true;
}

}  // namespace

Target::~Target() { reset(); }

void Target::reset() {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
  kind = TargetKind::None;
  path.clear();
  directory.clear();
  id = FileIdentity{};
  links = 0;
  size = 0;
  attributes = 0;
  forgetRunOutput(outputId);
  outputId = -1;
  refusal = Refusal::None;
}

bool targetStillNamed(const Target& target) { return stillNames(target.path, target); }

bool openTarget(const std::string& path, OpenPurpose purpose, Target& target, Refusal& refusal) {
  refusal = Refusal::None;
  DWORD error = ERROR_ACCESS_DENIED;
  ULONGLONG missingSince = 0;  // when the name was first found missing
  for (int round = 0; round < kMaxLockRounds; ++round) {
    target.reset();
    bool again = false;
    if (openOnce(path, purpose, target, again)) return true;
    error = GetLastError();
    refusal = target.refusal;
    if (purpose == OpenPurpose::Update && error == ERROR_FILE_NOT_FOUND) {
      const ULONGLONG now = GetTickCount64();
      if (missingSince == 0) missingSince = now;
      if (now - missingSince < kMissingWaitMs) {
        Sleep(kMissingPollMs);
        continue;
      }
    }
    if (!again) break;
    missingSince = 0;
  }
  target.reset();
  SetLastError(error);  // for the reason a verbose run gives
  return false;
}
