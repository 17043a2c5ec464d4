// Why a run failed, and what a run that succeeded did, for `--verbose`
// (tool_options.h).
//
// The specified messages say what failed ("ERR! load from your image file\n")
// but not which file or why. The place that finds a failure and knows its file
// notes the reason here; the tool's message routine prints, right after the
// specified message and only in a verbose run, one line:
//
//   NAME: FILE: REASON\n            e.g. "tilegen: big.png: 640 x 480 pixels,
//                                         over the limit of 320 x 1000"
//
// A later note replaces an earlier one, so the reason printed is that of the
// step that failed last (the one the message is about); a step that succeeds
// after a fallback clears what it noted. A run that succeeds prints the lines
// of its account, each as "NAME: TEXT\n", in the order noted, when it reports
// success. Without `--verbose` nothing here prints anything.
#pragma once

#include <string>
#include <string_view>

#include "file_error.h"
#include "input_file.h"

// Notes the reason of a failure with the file it concerns ("" for none).
void noteReason(std::string_view file, std::string_view reason);
// Notes the system's text for the error number `error` (strerror).
void noteSystemReason(std::string_view file, int error);
// Notes what the seam returned (nothing when it did not fail), worded as
// the table below says.
//
// | error                   | reason                                           |
// |-------------------------|--------------------------------------------------|
// | a system error          | the system's text (strerror)                     |
// | Refusal::AnInput        | "also an input of this run"                      |
// | Refusal::AnotherOutput  | "the same file as another output of this run"    |
// | Refusal::TooLarge       | "more than N bytes, over the size limit"         |
void noteFileError(const FileError& error);
// readInputFile() (input_file.h) with the reason of a failure noted.
InputRead readInputFileNoted(const std::string& path, size_t cap, BulkBytes& bytes,
                             FileIdentity* identity = nullptr);
// The reason of `error` in words, without the file.
std::string fileErrorText(const FileError& error);
// Forgets the reason noted so far.
void clearReason();
// The reason noted so far ("" for none), without the file.
std::string noteText();

// Adds one line to the account of a successful run.
void noteAccount(std::string_view line);

// In a verbose run, prints the reason line (when a reason is noted) on
// standard error; called by the message routines after the specified message.
void reportReason();
// In a verbose run, prints the account lines on standard error.
void reportAccount();
