// Ctrl+C, Ctrl+Break and closing the console end a Windows run as SIGINT and
// SIGTERM end a Linux one: the temporary beside the output is removed, the
// old file stays, and the run ends with the status Windows gives a run ended
// by Ctrl+C (STATUS_CONTROL_C_EXIT).
//
// The console delivers such an event by starting a thread in the process at
// CtrlRoutine (kernelbase), which calls the handlers; the test does the same
// with CreateRemoteThread, so no console is needed (wine's consoles cannot
// send events without one). The run is held while its temporary exists:
// beastpack prepares its output before it reads the pictures, and its front
// picture is a named pipe into which nobody writes.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "file_replace.h"
#include "fixtures.h"
#include "output_faults.h"
#include "tool_run.h"

namespace {

// What Windows makes the exit status of a run that a console event ended.
constexpr DWORD kControlCExit = 0xC000013A;
constexpr auto kSettle = std::chrono::seconds(30);

std::wstring wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

bool hasTemporary(const TempDir& dir) {
  for (const std::string& name : dir.list())
    if (name.rfind(".tw", 0) == 0) return true;
  return false;
}

struct Event {
  const char* name;
  DWORD code;
};

const Event kEvents[] = {{"Ctrl+C", CTRL_C_EVENT},
                         {"Ctrl+Break", CTRL_BREAK_EVENT},
                         {"console closed", CTRL_CLOSE_EVENT}};

}  // namespace

TEST(WindowsConsole, EventsRemoveTheTemporaryAndKeepTheOldFile) {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr) << "kernelbase.dll has no CtrlRoutine";

  TempDir dir;
  const std::vector<Rgb> colors = testPaletteColors();
  writeFile(dir / "pal.pal", makeRiffPalette(colors));
  const std::string pipeName =
      "\\\\.\\pipe\\tarnwick-console-test-" + std::to_string(GetCurrentProcessId());
  writeFile(dir / "amg.ini", "[ALTMONGRAPH]\ntitle=Held\nfront=" + pipeName + "\n");
  const Bytes old = {'o', 'l', 'd'};
  writeFile(dir / "amg.bin", old);

  for (const Event& event : kEvents) {
    SCOPED_TRACE(event.name);
    // Two instances: the run may look at the picture's identity before it
    // opens it to read.
    HANDLE pipes[2];
    for (HANDLE& pipe : pipes) {
      pipe = CreateNamedPipeW(wide(pipeName).c_str(), PIPE_ACCESS_OUTBOUND,
                              PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr);
      ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    }

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    std::wstring line = L"beastpack amg.bin amg.ini";
    PROCESS_INFORMATION run{};
    ASSERT_TRUE(CreateProcessW(wide(toolPath("beastpack")).c_str(), line.data(), nullptr, nullptr,
                               TRUE, 0, nullptr, wide(dir.path()).c_str(), &startup, &run))
        << GetLastError();
    CloseHandle(nul);

    const auto deadline = std::chrono::steady_clock::now() + kSettle;
    while (!hasTemporary(dir) && WaitForSingleObject(run.hProcess, 0) == WAIT_TIMEOUT &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(hasTemporary(dir)) << "the run did not get as far as its temporary";

    HANDLE thread = CreateRemoteThread(run.hProcess, nullptr, 0, routine,
                                       reinterpret_cast<void*>(static_cast<uintptr_t>(event.code)),
                                       0, nullptr);
    EXPECT_NE(thread, nullptr) << GetLastError();
    if (thread != nullptr) CloseHandle(thread);
    if (WaitForSingleObject(run.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(run.hProcess, 99);
    DWORD status = 0;
    GetExitCodeProcess(run.hProcess, &status);
    EXPECT_EQ(status, kControlCExit);
    CloseHandle(run.hProcess);
    CloseHandle(run.hThread);
    for (HANDLE pipe : pipes) CloseHandle(pipe);

    EXPECT_FALSE(hasTemporary(dir));
    EXPECT_EQ(readFile(dir / "amg.bin"), old);
  }
}

namespace {

constexpr char kChildVariable[] = "TARNWICK_CONSOLE_CHILD";

// In the child: a Ctrl+C delivered as the console delivers it, at the moment
// the replacement is about to begin; the child then waits a moment, so an
// event that is not held off ends it here, before the file is replaced.
void controlCNow() {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  HANDLE thread = CreateThread(nullptr, 0, routine,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(CTRL_C_EVENT)), 0,
                               nullptr);
  if (thread != nullptr) CloseHandle(thread);
  Sleep(500);
}

}  // namespace

// The child's part of the next test: replaces the file the variable names,
// with a Ctrl+C delivered inside the replacement.
TEST(WindowsConsole, ReplacementChild) {
  const char* path = std::getenv(kChildVariable);
  if (path == nullptr) GTEST_SKIP() << "run by ControlCInsideTheReplacementIsHeldOff";
  onOutputStep(OutputStep::Replace, controlCNow);
  const Bytes bytes = {'n', 'e', 'w'};
  (void)replaceFile(path, bytes.data(), bytes.size());
  std::_Exit(0);  // not reached when the event ends the run, as it must
}

// A Ctrl+C that arrives while ReplaceFileW moves the old file aside is held
// off until the new file is in place: the name then holds the whole new
// file, no temporary or backup is left, and the run ends as Ctrl+C ends it.
TEST(WindowsConsole, ControlCInsideTheReplacementIsHeldOff) {
  TempDir dir;
  writeFile(dir / "t.bin", Bytes{'o', 'l', 'd'});
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  ASSERT_TRUE(SetEnvironmentVariableW(wide(kChildVariable).c_str(), wide(dir / "t.bin").c_str()));
  std::wstring line = L"child --gtest_filter=WindowsConsole.ReplacementChild";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION run{};
  const bool started =
      CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &run);
  SetEnvironmentVariableW(wide(kChildVariable).c_str(), nullptr);
  ASSERT_TRUE(started) << GetLastError();
  if (WaitForSingleObject(run.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(run.hProcess, 99);
  DWORD status = 0;
  GetExitCodeProcess(run.hProcess, &status);
  CloseHandle(run.hProcess);
  CloseHandle(run.hThread);
  EXPECT_EQ(status, kControlCExit);
  EXPECT_EQ(readFile(dir / "t.bin"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"t.bin"});
}
