// The steps of putting one output in place, each a system's own part
// (system/linux/output_steps.cpp, system/windows/output_steps.cpp). The order
// of the steps, the batch and its undoing are written once, in
// file_replace.cpp:
//
//   open -> write -> flush -> [keep the old file] -> place -> flush the
//   directory -> release            (restore: undoes a place, from the kept file)
//
// Every step that can fail returns 0 or an errno value (the nearest one on
// Windows); a refusal of the seam comes back as a FileError from open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file_error.h"
#include "file_replace.h"
#include "input_file.h"

// How an opened output is put in place.
enum class OutputMethod {
  None,     // nothing to write (a failed open)
  Rename,   // a temporary beside it, renamed over the name: undoable
  InPlace,  // the file itself, rewritten after its new size is reserved
  Direct,   // a device, a pipe or a descriptor, written as it is
};

// What is read from the process once for a batch: the umask a new file
// takes, and whether a file-size limit may stop a write.
struct OutputRules {
  unsigned umask = 0;
  bool fileSizeLimited = false;
};
OutputRules currentOutputRules();

struct OutputState;  // the system's own, opaque here
OutputState* makeOutputState();
void destroyOutputState(OutputState* state);
std::unique_ptr<OutputState, OutputStateDeleter> newOutputState();

// Opens (and for a regular file locks) what `path` names, to replace it or,
// `update`, to add to the regular file it must be. False with `error` set.
bool openOutputTarget(OutputState& state, const std::string& path, bool update, FileError& error);
// A stream that reads the opened update target from its first byte, for
// the caller to close; null with errno set.
std::FILE* updateStream(OutputState& state);
// Chooses how the opened target is put in place and prepares it (the
// temporary of a rename). False with `error` set.
bool chooseOutputMethod(OutputState& state, const std::string& path, FileError& error);
OutputMethod outputMethod(const OutputState& state);
// Where the output's bytes land (links followed), for messages and tests.
std::string outputTarget(const OutputState& state, const std::string& path);
// The identity of the existing file opened; unknown for none.
FileIdentity outputFile(const OutputState& state);

// Rename: writes the temporary, gives it its mode and starts its flush.
// Other methods keep the bytes for place().
int writeOutput(OutputState& state, const OutputRules& rules, const uint8_t* bytes, size_t size);
// Rename: waits for the temporary's flush.
int flushOutput(OutputState& state);
// The same for every output of `states`, the flushes running together (each
// still the file's own, with its own error). 0, or the error of the first
// that failed in the order given, whose index goes to `failed`.
int flushOutputs(const std::vector<OutputState*>& states, size_t& failed);
// Rename over an existing file: keeps the old file under a temporary name
// until release(), so restore() can put it back. `forUndo`: a batch that may
// undo the rename; a lone replacement asks too, for a system whose
// replacement itself needs the name (Windows).
int keepOldOutput(OutputState& state, bool forUndo);
// Puts the output in place (`bytes` for InPlace and Direct).
int placeOutput(OutputState& state, const OutputRules& rules, const uint8_t* bytes, size_t size);
// Undoes a Rename's place(): the kept old file goes back under the name, or
// a name that had no file loses the new one.
void restoreOutput(OutputState& state);
// Flushes the directory a place() changed, unless `flushed` names it already
// (it is then added).
void flushOutputDirectory(OutputState& state, std::vector<FileIdentity>& flushed);
// Where a place() that failed left the old file when it could not put it
// back ("" when it did not).
std::string outputKeptAt(const OutputState& state);
// Lets go of everything the output holds: temporaries removed, the kept old
// file dropped, the lock given up. Returns the run's record of the output
// (run_files.h) for the caller to forget, or -1.
int releaseOutput(OutputState& state);
