// UTF-8 and UTF-16 names, and the long form of a path (see wide_path.h).
#include "wide_path.h"

#include <windows.h>

#include <cwctype>

// Asks for the length first, then converts into a string of exactly that size; empty input, or
// UTF-8 that MB_ERR_INVALID_CHARS rejects, gives an empty result.
std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), n);
  return wide;
}

// Uses the same two-call scheme as widen, but passes no error flag.
std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::wstring longPath(const std::string& path) {
  const std::wstring wide = widen(path);
  // An embedded NUL would cut the path short at c_str(), so such a path is refused.
  if (wide.empty() || wide.find(L'\0') != std::wstring::npos) return {};
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
  // The first call returns the size needed including the terminator, and the second returns the
  // length without it, so a result not smaller than the buffer is treated as failure.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  if (full.rfind(L"\\\\.\\", 0) == 0) return full;  // a device such as NUL
  // A UNC path keeps everything after its two leading backslashes: "\\server\share" becomes
  // "\\?\UNC\server\share".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring plainPath(const std::wstring& path) {
  // 8 is the length of "\\?\UNC\" and 4 that of "\\?\". The UNC form is tested first, since it
  // also starts with the shorter prefix.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

Reserved reservedNameOf(const std::string& path) {
  if (path.rfind("\\\\?\\", 0) == 0) return Reserved::No;
  const std::wstring wide = widen(path);
  const size_t start = wide.find_last_of(L"\\/:");
  std::wstring name = wide.substr(start == std::wstring::npos ? 0 : start + 1);
  // Example: "C:\out\Nul .txt" leaves "Nul .txt" after the last separator, "Nul " once the
  // extension is cut, and "NUL" after trimming and upper-casing.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  if (name == L"NUL") return Reserved::Null;
  if (name == L"CON") return Reserved::Console;
  if (name == L"PRN" || name == L"AUX" || name == L"CONIN$" || name == L"CONOUT$")
    return Reserved::Refused;
  // Only one digit from 1 to 9 counts, so COM0 and COM10 are ordinary names.
  if (name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
      name[3] >= L'1' && name[3] <= L'9')
    return Reserved::Refused;
  return Reserved::No;
}
