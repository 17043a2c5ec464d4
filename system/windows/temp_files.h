// Temporary files that a stopped run must not leave behind, on Windows.
//
// | event                              | what happens                                       |
// |------------------------------------|----------------------------------------------------|
// | createTemporary()                  | a new file ".twXXXXXX" in the target's directory   |
// |                                    | (CREATE_NEW), recorded with its whole long path    |
// | Ctrl+C, Ctrl+Break, the console    | a console control handler (it runs on a thread of  |
// | closing, log-off or shut-down      | its own) removes every recorded temporary, then    |
// |                                    | lets the default handler end the process           |
// | Ctrl+C ignored when the run starts | stays ignored (Ctrl+Break still stops the run)     |
// | dropTemporary() / forgetTemporary()| removes the file / forgets it once it was renamed  |
// | StopSignalsBlocked                 | the handler waits until the object is gone, so a   |
// |                                    | stop never falls inside an in-place rewrite        |
//
// TerminateProcess (Task Manager's "End task", taskkill /F) runs no handler:
// a temporary may then stay, as on POSIX after SIGKILL.
#pragma once

#include <cstddef>

#include "temp_names.h"
#include <string>


// Creates and records a temporary in the directory `dir` (a long path,
// wide_path.h); its name goes to `name`. Returns its handle, opened for
// writing, reading and deletion, or INVALID_HANDLE_VALUE.
void* createTemporary(const std::wstring& dir, char (&name)[kTempNameBytes]);

// Records a new name ".twXXXXXX" in `dir` that no file has yet, as a
// temporary: where ReplaceFileW moves the replaced file (its backup name),
// kept until the batch is done. False when none can be had.
bool reserveTemporaryName(const std::wstring& dir, char (&name)[kTempNameBytes]);

// The long path of the temporary `name` in `dir`.
std::wstring temporaryPath(const std::wstring& dir, const char* name);

// For a run that gives up before its rename: the file goes from its
// directory and from the record.
void dropTemporary(const std::wstring& dir, const char* name);

// Forgets a temporary that no longer exists under its name (it was renamed).
void forgetTemporary(const std::wstring& dir, const char* name);

// Holds the console control handler back for the life of the object.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;
  ~StopSignalsBlocked();
};
