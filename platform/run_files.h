// The files one run reads and writes, so that no output lands on another.
//
// | recorded                         | when                                           |
// |----------------------------------|------------------------------------------------|
// | an input (device and inode)      | readInputFile() opened it, or a tool named it  |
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
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Records the file `st` describes as an input of the run (regular files only).
void noteRunInput(const struct stat& st);
// Records the file `path` names (links followed), when it exists.
void noteRunInputPath(const std::string& path);

// True when the regular file `st` describes is an input of the run.
bool isRunInput(const struct stat& st);

// Records an output: the directory `dir` holds it under `name`; `file` is the
// file there, or null while it does not exist. Returns its number.
int noteRunOutput(const struct stat& dir, const std::string& name, const struct stat* file);
// Records the new file that output `id` puts in place.
void noteRunOutputFile(int id, const struct stat& file);
// Forgets output `id` (-1: none) once its replacement is done.
void forgetRunOutput(int id);
// True when `name` in `dir`, or the file `file` (null: none), is an output
// the run holds.
bool isRunOutput(const struct stat& dir, const std::string& name, const struct stat* file);

// True when `path` names the file standard output is (the same device and
// inode), as /dev/stdout does: for a tool that prints before it opens its
// output.
bool leadsToStandardOutput(const std::string& path);

// Whether an output of the run was written through standard output.
void noteOutputThroughStandardOutput();
bool outputWentThroughStandardOutput();
