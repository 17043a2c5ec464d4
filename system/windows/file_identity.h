// What Windows says of a file, for the run's record (run_files.h) and the
// verbose reasons (run_reason.h): its identity by handle or by name, and the
// C library's error number for a system error code.
#pragma once

#include <windows.h>

#include <string>

#include "run_files.h"

// The volume serial number and 128-bit file id (FILE_ID_INFO; the file index
// where the system has no such id) of the open file `handle`; false
// when the system cannot tell. `regular` (when given) says whether it is a
// disk file that is not a directory.
bool fileIdentityOf(HANDLE handle, FileIdentity& id, bool* regular = nullptr);

// The same for the file or directory the long path `path` names (links
// followed).
bool fileIdentityOf(const std::wstring& path, FileIdentity& id, bool* regular = nullptr);

// The errno value (ENOENT, EACCES, ...) closest to the system error `error`.
int errnoOfSystemError(DWORD error);
