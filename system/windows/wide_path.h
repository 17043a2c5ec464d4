// Names on Windows: the tools take UTF-8 (the code page their manifest asks
// for), the system's wide calls take UTF-16. A path handed to a wide call is
// made absolute and given the "\\?\" prefix, so the 260-character limit of
// the plain form does not apply (and ".", ".." and "/" are resolved first,
// as the prefix turns that resolution off).
//
// | the path                     | longPath() gives                          |
// |------------------------------|-------------------------------------------|
// | relative, or "C:\...", "C:/" | "\\?\C:\..." (absolute, separators "\")   |
// | "\\server\share\..."         | "\\?\UNC\server\share\..."                |
// | "\\?\..." or "\\.\..."       | itself                                    |
// | empty, or not UTF-8          | empty (the caller fails)                  |
#pragma once

#include <string>

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);
std::wstring longPath(const std::string& path);
// The reserved device name the last name of `path` is, without its
// extension and trailing blanks, in any case: NUL, CON, and those refused as
// outputs (PRN, AUX, CONIN$, CONOUT$, COM1-COM9, LPT1-LPT9). A path given
// with the "\\?\" prefix names no device: the system takes its names as
// they are, so "\\?\C:\dir\nul" is an ordinary file.
enum class Reserved { No, Null, Console, Refused };
Reserved reservedNameOf(const std::string& path);

// The path without its "\\?\" (or "\\?\UNC\") prefix, for messages.
std::wstring plainPath(const std::wstring& path);
