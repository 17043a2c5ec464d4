// The files one run reads and writes, so that no output lands on another.
//
// | recorded                         | when                                           |
// |----------------------------------|------------------------------------------------|
// | an input (its identity)          | readInputFile() opened it, or a tool named it  |
// |                                  | ahead of reading it (noteRunInputPath)         |
// | an output (its directory, name,  | an output target was opened, before it is      |
// | and the file when it exists)     | locked, until its replacement is done (put in  |
// |                                  | place, staged files included, or given up)     |
//
// An output target that is a regular file recorded as an input, or that is
// an output the run holds open (the same name in the same directory, or the
// same file by a hard link), is refused before it is locked: a run never
// replaces its own input and never waits for a lock it holds itself. In add
// mode the target is read through its own lock and is not an input here.
//
// Whether an output went through standard output (the same open file or the
// same file as descriptor 1) is kept too: the tools then print no success
// line, so the stream holds exactly the file.
//
// | system  | a file's identity                  | standard output named by       |
// |---------|------------------------------------|--------------------------------|
// | POSIX   | device and inode                   | the same file as descriptor 1  |
// |         |                                    | (/dev/stdout, /dev/fd/1, ...)  |
// | Windows | volume serial number and 128-bit   | "/dev/stdout", the same disk   |
// |         | file id (FILE_ID_INFO)             | file as the standard output    |
// |         | names compared without case        | handle, "CON" on a console     |
//
// The record is kept here; the system's own part (noteRunInputPath,
// leadsToStandardOutput, and the identities the callers pass) lives in
// posix/ and win32/.
#pragma once

#include <cstdint>
#include <string>

#include "input_file.h"

// Identities are FileIdentity (input_file.h); a directory's identity may be
// left empty (Windows records an output by its whole path).

// Records the regular file `file` as an input of the run.
void noteRunInput(const FileIdentity& file);
// Records the regular file `path` names (links followed), when it exists.
void noteRunInputPath(const std::string& path);

// True when the regular file `file` is an input of the run.
bool isRunInput(const FileIdentity& file);

// Records an output: the directory `dir` holds it under `name`; `file` is the
// file there, or null while it does not exist. Returns its number.
int noteRunOutput(const FileIdentity& dir, const std::string& name, const FileIdentity* file);
// Records the new file that output `id` puts in place.
void noteRunOutputFile(int id, const FileIdentity& file);
// Forgets output `id` (-1: none) once its replacement is done.
void forgetRunOutput(int id);
// True when `name` in `dir`, or the file `file` (null: none), is an output
// the run holds.
bool isRunOutput(const FileIdentity& dir, const std::string& name, const FileIdentity* file);

// True when `path` names the file standard output is (see the table above):
// for a tool that prints before it opens its output.
bool leadsToStandardOutput(const std::string& path);

// Whether an output of the run was written through standard output.
void noteOutputThroughStandardOutput();
bool outputWentThroughStandardOutput();
