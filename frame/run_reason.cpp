// The reason and account lines of a verbose run; see run_reason.h.
#include "run_reason.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "tool_options.h"

namespace {

// One record for the whole process: `hasReason` is kept apart from `reason` so that a noted reason
// with empty text is still printed, and `account` only grows, since clearReason() leaves it alone.
struct Notes {
  bool hasReason = false;
  std::string file;
  std::string reason;
  std::vector<std::string> account;
};

// A function-local static, built on first use, so any caller can note a reason without a set-up
// step.
Notes& notes() {
  static Notes n;
  return n;
}

// Builds "NAME: FILE: TEXT\n", or "NAME: TEXT\n" when `file` is empty, and hands it to stderr in
// one fwrite; e.g. "tilegen", "big.png", "too wide" gives "tilegen: big.png: too wide\n".
void writeLine(std::string_view file, std::string_view text) {
  std::string line(runToolName());
  line += ": ";
  if (!file.empty()) {
    line += file;
    line += ": ";
  }
  line += text;
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void noteReason(std::string_view file, std::string_view reason) {
  Notes& n = notes();
  n.hasReason = true;
  n.file = file;
  n.reason = reason;
}

// noteReason copies the strerror text into the stored string, so a later strerror call cannot
// change what is printed.
void noteSystemReason(std::string_view file, int error) {
  noteReason(file, std::strerror(error));
}

// Refusal::None breaks out of the switch, so a plain system failure is worded by
// strerror(error.code).
std::string fileErrorText(const FileError& error) {
  switch (error.refusal) {
    case Refusal::AnInput: return "also an input of this run";
    case Refusal::AnotherOutput: return "the same file as another output of this run";
    case Refusal::TooLarge:
      return "more than " + std::to_string(error.limit) + " bytes, over the size limit";
    case Refusal::None: break;
  }
  return std::strerror(error.code);
}

void noteFileError(const FileError& error) {
  if (!error.failed()) return;
  std::string text = fileErrorText(error);
  // The old file's kept name follows the reason, e.g. "...; its old file is kept as out.bak".
  if (!error.kept.empty()) text += "; its old file is kept as " + error.kept;
  noteReason(error.path, text);
}

InputRead readInputFileNoted(const std::string& path, size_t cap, BulkBytes& bytes,
                             FileIdentity* identity) {
  FileError error;
  const InputRead result = readInputFile(path, cap, bytes, identity, &error);
  noteFileError(error);
  return result;
}

// Only the reason is forgotten: account lines noted so far stay and are still printed by
// reportAccount().
void clearReason() {
  Notes& n = notes();
  n.hasReason = false;
  n.file.clear();
  n.reason.clear();
}

std::string noteText() { return notes().reason; }

void noteAccount(std::string_view line) { notes().account.emplace_back(line); }

void reportReason() {
  const Notes& n = notes();
  // Verbosity is checked only when printing, so notes are gathered in every run whatever the
  // options.
  if (!verboseRun() || !n.hasReason) return;
  writeLine(n.file, n.reason);
  std::fflush(stderr);
}

void reportAccount() {
  if (!verboseRun()) return;
  for (const std::string& line : notes().account) writeLine("", line);
  std::fflush(stderr);
}
