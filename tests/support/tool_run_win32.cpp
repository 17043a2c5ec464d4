// The helpers of tool_run.h on Windows: a tool runs through CreateProcessW
// with NUL as its standard input and two pipes for its output, read by two
// threads so that neither pipe fills while the other is drained. There is no
// file-size limit to set: a test that asks for one is skipped by the caller.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "byte_order.h"
#include "tool_run.h"

#ifndef TARNWICK_BIN_DIR
#error "TARNWICK_BIN_DIR must name build/bin"
#endif

namespace {

constexpr int kStartAttempts = 5;

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument quoted the way the C runtime's command-line parser reads it.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < arg.size() && arg[i] == L'\\') ++i, ++slashes;
    if (i == arg.size()) {
      line.append(slashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      line.append(slashes * 2 + 1, L'\\');
    } else {
      line.append(slashes, L'\\');
    }
    line += arg[i];
  }
  line += L'"';
}

void drain(HANDLE pipe, std::string* sink) {
  char buf[4096];
  DWORD n;
  while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
  CloseHandle(pipe);
}

}  // namespace

const bool kFileSizeLimitsWork = false;

// wine starts the tools as Windows starts them: no emulator in the command.
const std::string kToolEmulator;

std::string toolPath(const std::string& name) {
  return std::string(TARNWICK_BIN_DIR) + "/" + name + ".exe";
}

ToolResult runTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::string& cwd, long fileSizeLimit) {
  return runToolPrepared(tool, args, cwd, fileSizeLimit, [] { return true; });
}

ToolResult runToolPrepared(const std::string& tool, const std::vector<std::string>& args,
                           const std::string& cwd, long,
                           const std::function<bool()>& prepare) {
  ToolResult result;
  if (!prepare()) {
    result.exitCode = kNotStarted;
    return result;
  }
  const std::wstring path = wide(toolPath(tool));
  std::wstring line = L"\"" + path + L"\"";
  for (const std::string& a : args) appendQuoted(line, wide(a));

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring dir = wide(cwd);
  // Under wine on a loaded machine a start now and then fails for want of
  // the server's attention (once in some thousands of starts); a few more
  // tries, a little apart, tell that from a program that cannot start.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) Sleep(50 * attempt);
    started = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             dir.empty() ? nullptr : dir.c_str(), &startup, &process);
    if (!started) startError = GetLastError();
  }
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  std::thread errReader(drain, errRead, &result.err);
  drain(outRead, &result.out);
  errReader.join();
  if (!started) {
    result.exitCode = 127;
    result.err += "CreateProcessW failed with error " + std::to_string(startError) + "\n";
    return result;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.exitCode = static_cast<int>(code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

TempDir::TempDir() {
  static unsigned counter = 0;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int tries = 0; tries < 100; ++tries) {
    const std::filesystem::path candidate =
        base / ("tarnwick-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(++counter));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // A file a test made read-only cannot be deleted until it is writable.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::u8path(path), ec));
}

void putU16(Bytes& out, uint32_t v) { appendLe16(out, v); }

void putU32(Bytes& out, uint32_t v) { appendLe32(out, v); }
