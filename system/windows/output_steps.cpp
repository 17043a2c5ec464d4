// The steps of putting one output in place on Windows (output_steps.h): by a
// rename of a temporary (ReplaceFileW over an existing file), rewritten in
// place after writing its growth first, or written straight to a device
// (the rules are in file_replace.h).
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "file_identity.h"
#include "output_faults.h"
#include "output_steps.h"
#include "output_target.h"
#include "run_files.h"
#include "temp_files.h"
#include "wide_path.h"

struct OutputState {
  Target target;
  OutputMethod method = OutputMethod::None;
  HANDLE temp = INVALID_HANDLE_VALUE;
  char tempName[kTempNameBytes] = {};
  // Where ReplaceFileW moves the old file, kept until release() (a reserved
  // name until then).
  char keptName[kTempNameBytes] = {};
  bool renamed = false;
  std::string keptAt;  // where an old file was left when it could not go back
  FileIdentity written{};
  bool writtenKnown = false;
};

namespace {

// A file another process holds open (a virus scanner, an indexer, a reader
// without FILE_SHARE_DELETE) blocks a rename for a moment: the rename is
// tried again this many times, this far apart (about one second in all).
constexpr int kRenameTries = 40;
constexpr DWORD kRenameWaitMs = 25;
// SetFileInformationByHandle's class for the rename with flags (Windows 10
// 1709), and its flags, which the compiler's headers give only for newer
// targets. The flags take the first four bytes of FILE_RENAME_INFO.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
// The attributes a replaced file passes on to its successor (ReplaceFileW
// does so too, but not every implementation of it: wine's does not).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// One WriteFile call writes at most this much.
constexpr size_t kMaxWriteBytes = size_t{1} << 30;
// ReplaceFileW's results that Microsoft documents for a replacement that
// went part of the way (with a backup name given):
//   1176: nothing moved; both files keep their names;
//   1177: the replaced file is under the backup name, the replacement still
//         under its own, and nothing under the target's name.
constexpr DWORD kUnableToMoveReplacement = 1176;
constexpr DWORD kUnableToMoveReplacement2 = 1177;

int lastError() { return errnoOfSystemError(GetLastError()); }

bool writeAll(HANDLE handle, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(size, kMaxWriteBytes));
    if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool seek(HANDLE handle, uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0;
}

bool writeAllAt(HANDLE handle, const uint8_t* bytes, size_t size, uint64_t offset) {
  return seek(handle, offset) && writeAll(handle, bytes, size);
}

bool cutTo(HANDLE handle, uint64_t size) { return seek(handle, size) && SetEndOfFile(handle); }

// Errors that mean another process holds the file for a moment.
bool isBusy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// The rename with POSIX semantics (Windows 10 1709 and later, NTFS): the
// name changes at once even while other handles hold the old file open.
// False where the system or the file system does not have it.
bool renameByHandle(HANDLE temp, const std::wstring& to) {
  const size_t nameBytes = to.size() * sizeof(wchar_t);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  std::memcpy(buffer.data(), &flags, sizeof flags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, to.c_str(), nameBytes);
  return SetFileInformationByHandle(temp, kFileRenameInfoEx, info,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// Rewrites the open file `file` in place, its growth first.
int rewriteInPlace(HANDLE file, const uint8_t* bytes, size_t size) {
  StopSignalsBlocked stops;
  LARGE_INTEGER now;
  if (!GetFileSizeEx(file, &now)) return lastError();
  const uint64_t oldSize = static_cast<uint64_t>(now.QuadPart);
  // The growth is written first (the system cannot be asked to reserve the
  // room everywhere): when it does not fit, the file is cut back to its old
  // size and nothing of the old bytes has changed.
  if (size > oldSize && !writeAllAt(file, bytes + oldSize, size - oldSize, oldSize)) {
    const int error = lastError();
    cutTo(file, oldSize);
    return error;
  }
  if (!writeAllAt(file, bytes, size, 0) || !cutTo(file, size) || !FlushFileBuffers(file))
    return lastError();
  return 0;
}

void closeTemporary(OutputState& state) {
  if (state.temp != INVALID_HANDLE_VALUE) CloseHandle(state.temp);
  state.temp = INVALID_HANDLE_VALUE;
  if (state.tempName[0] != '\0') dropTemporary(state.target.directory, state.tempName);
  state.tempName[0] = '\0';
}

bool prepareRename(OutputState& state) {
  state.temp = createTemporary(state.target.directory, state.tempName);
  if (state.temp == INVALID_HANDLE_VALUE) {
    state.tempName[0] = '\0';
    return false;
  }
  state.method = OutputMethod::Rename;
  return true;
}

int writeDirect(OutputState& state, const uint8_t* bytes, size_t size) {
  const Target& target = state.target;
  // What the run printed before goes first when the handle is its own
  // standard output.
  if (target.kind == TargetKind::Descriptor) std::fflush(nullptr);
  if (!writeAll(target.handle, bytes, size)) return lastError();
  // Devices and pipes keep nothing to flush; a disk file behind a standard
  // handle is flushed.
  if (GetFileType(target.handle) == FILE_TYPE_DISK && !FlushFileBuffers(target.handle))
    return lastError();
  return 0;
}

// Puts the written temporary under the target's name.
int renameIntoPlace(OutputState& state) {
  Target& target = state.target;
  const std::wstring tempPath = temporaryPath(target.directory, state.tempName);
  const bool existing = target.kind == TargetKind::Regular;
  // A new file takes the directory's inherited ACL, which the temporary has
  // already: the rename by handle keeps it.
  bool renamed = !existing && renameByHandle(state.temp, target.path);
  CloseHandle(state.temp);
  state.temp = INVALID_HANDLE_VALUE;
  if (existing && (target.attributes & kKeptAttributes) != 0)
    SetFileAttributesW(tempPath.c_str(), target.attributes & kKeptAttributes);
  const std::wstring keptPath =
      state.keptName[0] != '\0' ? temporaryPath(target.directory, state.keptName) : std::wstring();
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; !renamed && attempt < kRenameTries; ++attempt) {
    if (attempt > 0) Sleep(kRenameWaitMs);
    // Once the lock is gone another run may have put its file there: this
    // run's bytes were made from the old one, so it fails rather than
    // replace the other run's work.
    if (existing && target.handle == INVALID_HANDLE_VALUE && !targetStillNamed(target)) break;
    if (existing) {
      // ReplaceFileW gives the new file the old one's ACL, attributes,
      // creation time and short name, and moves the old file to the kept
      // name (so no other name is made for it, and it can be put back).
      if (const int injected = injectedOutputFault(OutputStep::Replace)) {
        // The tests' stand-in for a replacement that went part of the way:
        // 1177 leaves the old file under the kept name, 1176 moves nothing.
        if (static_cast<DWORD>(injected) == kUnableToMoveReplacement2)
          MoveFileExW(target.path.c_str(), keptPath.c_str(), 0);
        SetLastError(static_cast<DWORD>(injected));
        renamed = false;
      } else {
        renamed = ReplaceFileW(target.path.c_str(), tempPath.c_str(), keptPath.c_str(),
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                               nullptr, nullptr) != 0;
      }
    } else {
      renamed = MoveFileExW(tempPath.c_str(), target.path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (renamed) break;
    error = GetLastError();
    if (existing && error == kUnableToMoveReplacement2) {
      // The old file is under the kept name and nothing under the target's:
      // the replacement is finished by moving the temporary into place.
      renamed = MoveFileExW(tempPath.c_str(), target.path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
      if (renamed) break;
      error = GetLastError();
      // Else the old file goes back; only if that fails too is it left
      // under the kept name, which the error then names.
      if (!MoveFileExW(keptPath.c_str(), target.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        forgetTemporary(target.directory, state.keptName);
        state.keptAt = narrow(plainPath(keptPath));
        state.keptName[0] = '\0';
      }
      break;
    }
    // The replaced file cannot be removed or renamed while this run holds
    // it open (older systems, wine): the lock goes first. The next run
    // that waited for it finds the name changed when it commits, and fails
    // rather than put back what this run replaced.
    if (existing && target.handle != INVALID_HANDLE_VALUE && isBusy(error)) {
      CloseHandle(target.handle);
      target.handle = INVALID_HANDLE_VALUE;
      continue;
    }
    if (!isBusy(error)) break;
  }
  if (!renamed) return errnoOfSystemError(error);
  forgetTemporary(target.directory, state.tempName);
  state.tempName[0] = '\0';
  state.renamed = true;
  return 0;
}

}  // namespace

OutputState* makeOutputState() { return new OutputState; }

void destroyOutputState(OutputState* state) { delete state; }

// Windows has no umask and no file-size limit.
OutputRules currentOutputRules() { return OutputRules{}; }

bool openOutputTarget(OutputState& state, const std::string& path, bool update, FileError& error) {
  Refusal refusal;
  if (openTarget(path, update ? OpenPurpose::Update : OpenPurpose::Replace, state.target, refusal))
    return true;
  error = refusal != Refusal::None ? refusalAt(path, refusal) : systemError(path, lastError());
  return false;
}

std::FILE* updateStream(OutputState& state) {
  HANDLE process = GetCurrentProcess();
  HANDLE reader = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(process, state.target.handle, process, &reader, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(reader), 0);
  if (fd < 0) {
    CloseHandle(reader);
    return nullptr;
  }
  // The duplicate shares the file position: it starts at the first byte.
  std::FILE* stream = seek(reader, 0) ? _fdopen(fd, "rb") : nullptr;
  if (stream == nullptr) _close(fd);
  return stream;
}

bool chooseOutputMethod(OutputState& state, const std::string& path, FileError& error) {
  // The tools then print no success line: the stream holds exactly the file.
  if (leadsToStandardOutput(path)) noteOutputThroughStandardOutput();
  Target& target = state.target;
  switch (target.kind) {
    case TargetKind::Descriptor:
    case TargetKind::Device: state.method = OutputMethod::Direct; return true;
    case TargetKind::Missing:
      if (prepareRename(state)) return true;
      break;
    case TargetKind::Regular:
      // A rename would cut a hard link off; the file is rewritten instead.
      if (target.links == 1 && prepareRename(state)) return true;
      state.method = OutputMethod::InPlace;
      return true;
    case TargetKind::None: break;
  }
  error = systemError(path, lastError());
  return false;
}

OutputMethod outputMethod(const OutputState& state) { return state.method; }

std::string outputTarget(const OutputState& state, const std::string& path) {
  const TargetKind kind = state.target.kind;
  if ((kind != TargetKind::Missing && kind != TargetKind::Regular) || state.target.path.empty())
    return path;
  return narrow(plainPath(state.target.path));
}

FileIdentity outputFile(const OutputState& state) {
  if (state.target.kind != TargetKind::Regular) return {};
  return state.target.id;
}

int writeOutput(OutputState& state, const OutputRules&, const uint8_t* bytes, size_t size) {
  if (state.method != OutputMethod::Rename) return 0;
  if (!writeAll(state.temp, bytes, size)) return lastError();
  state.writtenKnown = fileIdentityOf(state.temp, state.written);
  if (state.writtenKnown) noteRunOutputFile(state.target.outputId, state.written);
  return 0;
}

int flushOutput(OutputState& state) {
  if (state.method != OutputMethod::Rename) return 0;
  return FlushFileBuffers(state.temp) ? 0 : lastError();
}

// Always, also outside a batch: ReplaceFileW is given the kept name as its
// backup name, so a replacement that goes part of the way (1177) leaves the
// old file where this run finds it, and no name of the system's own choosing
// (wine's rf*.tmp) is made at each try.
int flushOutputs(const std::vector<OutputState*>& states, size_t& failed) {
  for (size_t i = 0; i < states.size(); ++i)
    if (int code = flushOutput(*states[i]); code != 0) {
      failed = i;
      return code;
    }
  return 0;
}

int keepOldOutput(OutputState& state, bool) {
  if (state.method != OutputMethod::Rename || state.target.kind != TargetKind::Regular) return 0;
  return reserveTemporaryName(state.target.directory, state.keptName) ? 0 : EMFILE;
}

int placeOutput(OutputState& state, const OutputRules&, const uint8_t* bytes, size_t size) {
  switch (state.method) {
    case OutputMethod::None: return EINVAL;
    case OutputMethod::InPlace: return rewriteInPlace(state.target.handle, bytes, size);
    case OutputMethod::Direct: return writeDirect(state, bytes, size);
    case OutputMethod::Rename: return renameIntoPlace(state);
  }
  return EINVAL;
}

void restoreOutput(OutputState& state) {
  if (!state.renamed) return;
  const Target& target = state.target;
  if (state.keptName[0] != '\0') {
    const std::wstring keptPath = temporaryPath(target.directory, state.keptName);
    if (MoveFileExW(keptPath.c_str(), target.path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      forgetTemporary(target.directory, state.keptName);
      state.keptName[0] = '\0';
    }
  } else if (target.kind == TargetKind::Missing && state.writtenKnown) {
    // A name that had no file loses the new one, if it is still ours.
    FileIdentity now;
    if (fileIdentityOf(target.path, now) && sameFile(now, state.written))
      DeleteFileW(target.path.c_str());
  }
  state.renamed = false;
}

// A rename on Windows is written through: no directory to flush.
void flushOutputDirectory(OutputState&, std::vector<FileIdentity>&) {}

std::string outputKeptAt(const OutputState& state) { return state.keptAt; }

int releaseOutput(OutputState& state) {
  closeTemporary(state);
  if (state.keptName[0] != '\0') dropTemporary(state.target.directory, state.keptName);
  state.keptName[0] = '\0';
  const int id = state.target.outputId;
  state.target.outputId = -1;
  state.target.reset();
  state.method = OutputMethod::None;
  state.renamed = false;
  state.writtenKnown = false;
  state.keptAt.clear();
  return id;
}
