// The record of live temporary files and the console control handler that
// removes them, on Windows (see temp_files.h). The record is a fixed table of
// plain slots; one critical section (re-entrant, so blocks may nest) keeps
// the handler's thread and the run apart.
#include "temp_files.h"

#include <windows.h>

#include <cstring>

#include "run_end.h"

namespace {

// The longest path the wide calls take, in UTF-16 units.
constexpr size_t kMaxPathChars = 32768;

// The path is allocated when the slot is taken, never in the handler.
struct Slot {
  bool used;
  wchar_t* path;
};

Slot gSlots[kMaxTemporaries];
CRITICAL_SECTION gGuard;
INIT_ONCE gGuardOnce = INIT_ONCE_STATIC_INIT;
bool gHandlerInstalled = false;

BOOL CALLBACK initGuard(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&gGuard);
  return TRUE;
}

void enterGuard() {
  InitOnceExecuteOnce(&gGuardOnce, initGuard, nullptr, nullptr);
  EnterCriticalSection(&gGuard);
}

// What Windows' own handler makes the exit status of a run ended by Ctrl+C
// and the other console events; wine's gives 0, which would read as success.
constexpr UINT kControlCExit = 0xC000013A;

// Runs on a thread of its own. The guard is never left again, so no run may
// make a new temporary meanwhile. The process then ends at once, as it would
// by a signal on Linux: no C library exit handlers, which could wait for a
// lock that the interrupted thread holds.
BOOL WINAPI removeTemporariesAndStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  enterGuard();
  for (Slot& slot : gSlots)
    if (slot.used) DeleteFileW(slot.path);
  TerminateProcess(GetCurrentProcess(), kControlCExit);
  return FALSE;
}

// A run that ends at once (run_end.h) removes its temporaries first; the
// guard is not left either.
void removeTemporaries() {
  enterGuard();
  for (Slot& slot : gSlots)
    if (slot.used) DeleteFileW(slot.path);
}

// A new name (temp_names.h).
void makeName(char (&name)[kTempNameBytes]) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  makeTemporaryName(name, static_cast<uint64_t>(now.QuadPart), GetCurrentProcessId());
}

Slot* findSlot(const std::wstring& path) {
  for (Slot& slot : gSlots)
    if (slot.used && path == slot.path) return &slot;
  return nullptr;
}

}  // namespace

StopSignalsBlocked::StopSignalsBlocked() { enterGuard(); }

StopSignalsBlocked::~StopSignalsBlocked() { LeaveCriticalSection(&gGuard); }

std::wstring temporaryPath(const std::wstring& dir, const char* name) {
  std::wstring path = dir;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  for (const char* c = name; *c != '\0'; ++c) path += static_cast<wchar_t>(*c);
  return path;
}

namespace {

// Takes a free slot for `path`; false when none is free.
bool record(const std::wstring& path) {
  for (Slot& slot : gSlots) {
    if (slot.used) continue;
    slot.path = new wchar_t[path.size() + 1];
    std::memcpy(slot.path, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    slot.used = true;
    return true;
  }
  return false;
}

void release(Slot* slot) {
  if (slot == nullptr) return;
  slot->used = false;
  delete[] slot->path;
  slot->path = nullptr;
}

bool haveFreeSlot() {
  for (const Slot& slot : gSlots)
    if (!slot.used) return true;
  return false;
}

void installHandler() {
  if (!gHandlerInstalled)
    gHandlerInstalled = SetConsoleCtrlHandler(removeTemporariesAndStop, TRUE);
}

}  // namespace

void* createTemporary(const std::wstring& dir, char (&name)[kTempNameBytes]) {
  StopSignalsBlocked blocked;
  installHandler();
  if (!haveFreeSlot()) return INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    makeName(name);
    const std::wstring path = temporaryPath(dir, name);
    if (path.size() >= kMaxPathChars) return INVALID_HANDLE_VALUE;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle != INVALID_HANDLE_VALUE) record(path);
    return handle;
  }
  return INVALID_HANDLE_VALUE;
}

bool reserveTemporaryName(const std::wstring& dir, char (&name)[kTempNameBytes]) {
  StopSignalsBlocked blocked;
  installHandler();
  if (!haveFreeSlot()) return false;
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    makeName(name);
    const std::wstring path = temporaryPath(dir, name);
    if (path.size() >= kMaxPathChars) return false;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    return record(path);
  }
  return false;
}

void dropTemporary(const std::wstring& dir, const char* name) {
  StopSignalsBlocked blocked;
  const std::wstring path = temporaryPath(dir, name);
  DeleteFileW(path.c_str());
  release(findSlot(path));
}

void forgetTemporary(const std::wstring& dir, const char* name) {
  StopSignalsBlocked blocked;
  release(findSlot(temporaryPath(dir, name)));
}

void endRunAtOnce(const char* message, size_t size) {
  DWORD written = 0;
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE)
    WriteFile(error, message, static_cast<DWORD>(size), &written, nullptr);
  removeTemporaries();
  ExitProcess(1);
}
