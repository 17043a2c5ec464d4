// Reading runner.fs's record and wording the failure; see run_record.h.
#include "run_record.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "name_clash.h"

namespace {

// gforth's codes that the verdict tells apart.
constexpr long kStackOverflow = -3;
constexpr long kReturnStackOverflow = -5;
constexpr long kUndefinedWord = -13;
constexpr long kAbortWithText = -2;
// gforth gives the system's error number N as the code -512 - N.
constexpr long kFirstErrnoCode = -512;
// The window is codes -512 down to -2047, so N runs from 0 to 1535; code -514 gives N = 2.
constexpr long kLastErrnoCode = -2047;

}  // namespace

// The value of the first line with this key; a missing key and an empty value both give an empty
// string.
std::string RunRecord::field(std::string_view key) const {
  for (const auto& [name, value] : lines)
    if (name == key) return value;
  return std::string();
}

// Each line splits at its first blank, so a value keeps its own blanks; a line with no blank is a
// key with an empty value, empty lines are dropped and a last line without a newline is kept.
RunRecord parseRunRecord(std::string_view text) {
  RunRecord record;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    size_t blank = line.find(' ');
    std::string key(line.substr(0, blank));
    std::string value(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
    record.lines.emplace_back(std::move(key), std::move(value));
  }
  return record;
}

// Complete once any line has the key `done`, wherever it stands.
bool recordComplete(const RunRecord& record) {
  for (const auto& line : record.lines)
    if (line.first == "done") return true;
  return false;
}

// Bytes below 32, newline and tab included, become '?'; the cast to unsigned char keeps bytes from
// 128 up unchanged.
std::string asInRecord(std::string_view text) {
  std::string kept(text);
  for (char& c : kept)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return kept;
}

// The gforth name is stored in asInRecord's form, so show and rank must be given names in that
// same form.
void ShownNames::addFile(const std::string& gforthName, const std::string& shown) {
  files_.emplace_back(asInRecord(gforthName), shown);
}

void ShownNames::addFolder(const std::string& gforthPrefix, const std::string& realPrefix) {
  folders_.emplace_back(asInRecord(gforthPrefix), realPrefix);
}

// An exact file name wins, then the first folder prefix in the order added; e.g. prefix
// `/dev/fd/5/` for `/a/b/` turns `/dev/fd/5/words/x.fs` into `/a/b/words/x.fs`. An unknown name
// comes back unchanged.
std::string ShownNames::show(const std::string& gforthName) const {
  for (const auto& [name, shown] : files_)
    if (name == gforthName) return shown;
  for (const auto& [prefix, real] : folders_)
    if (gforthName.compare(0, prefix.size(), prefix) == 0) return real + gforthName.substr(prefix.size());
  return gforthName;
}

// The position in which the file was added; any other name gets files_.size(), so it sorts after
// every added file.
size_t ShownNames::rank(const std::string& gforthName) const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].first == gforthName) return i;
  return files_.size();
}

namespace {

// A missing or non-numeric code reads as 0.
long codeOf(const RunRecord& record) { return std::strtol(record.field("code").c_str(), nullptr, 10); }

std::string gforthText(const RunRecord& record) {
  std::string text = record.field("text");
  long code = codeOf(record);
  // With no text, a code in the errno window is worded by strerror: code -514 gives strerror(2).
  if (text.empty() && code <= kFirstErrnoCode && code >= kLastErrnoCode)
    text = std::strerror(static_cast<int>(kFirstErrnoCode - code));
  if (text.empty()) return "Forth error " + record.field("code");
  // The first capital is lowered so the text reads on after "in word 'x': "; with code -2 the text
  // stays as written.
  if (code != kAbortWithText && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// "P:L: " for the word's definition, "P: " when the line is unknown.
std::string wordPlace(const std::string& programName, const std::vector<VeskDeclaration>& words,
                      const std::string& word) {
  const VeskDeclaration* declaration = findDeclaration(words, word);
  if (declaration == nullptr) return programName + ": ";
  return programName + ":" + std::to_string(declaration->line) + ": ";
}

// The refused host words, in the order of the command line and of their
// lines.
std::string clashMessages(const RunRecord& record, const ShownNames& names) {
  struct Found {
    size_t rank;
    HostDefinition definition;
  };
  std::vector<Found> found;
  std::string file;
  int line = 0;
  for (const auto& [key, value] : record.lines) {
    if (key == "clash-file") file = value;
    if (key == "clash-line") line = std::atoi(value.c_str());
    if (key == "clash-name") found.push_back({names.rank(file), {names.show(file), line, value}});
  }
  // Orders by the file's rank, then by line; being stable, equal pairs keep the record's order,
  // and files never added share the last rank.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.definition.line < b.definition.line;
  });
  std::vector<HostDefinition> definitions;
  for (const Found& f : found) definitions.push_back(f.definition);
  std::string text;
  for (const std::string& clash : hostNameClashes(definitions)) text += clash;
  return text;
}

}  // namespace

RunVerdict judgeRun(const RunRecord& record, const std::string& programName,
                    const std::vector<VeskDeclaration>& words, const ShownNames& names) {
  RunVerdict verdict;
  std::string failure = record.field("failure");
  if (failure.empty()) return verdict;
  // Status 2 for a failed run; a clash sets 1, and a signal replaces either with 128 plus its
  // number at the end.
  verdict.status = 2;
  std::string word = record.field("word");
  std::string place = wordPlace(programName, words, word);
  std::string inWord = word.empty() ? place : place + "in word '" + word + "': ";
  std::string text = gforthText(record);
  std::string lexeme = record.field("lexeme");
  std::string cause = record.field("cause");
  long code = codeOf(record);

  // A broken pipe or an interrupt gives no message, only an endSignal.
  if ((failure == "run" || failure == "output") && cause == "pipe") {
    verdict.endSignal = kSignalBrokenPipe;
  } else if (cause == "interrupt") {
    verdict.endSignal = kSignalInterrupt;
  } else if (failure == "clash") {
    verdict.status = 1;
    verdict.message = clashMessages(record, names);
    // Fallback when no clash-name line is present or hostNameClashes refuses none of them.
    if (verdict.message.empty()) verdict.message = programName + ": a host file defines a refused name\n";
  } else if (failure == "run") {
    std::string depth = record.field("depth");
    if (cause == "limit") {
      verdict.message = place + "recursion deeper than " + depth + " calls in word '" + word + "'\n";
    } else if (code == kStackOverflow || code == kReturnStackOverflow) {
      verdict.message = inWord + text + " at a depth of " + depth + " calls\n";
    } else {
      verdict.message = inWord + text + "\n";
    }
  } else if (failure == "load-program") {
    if (code == kUndefinedWord)
      verdict.message = inWord + "undefined word '" + lexeme + "': no host file defines it\n";
    else
      verdict.message = inWord + text + " at '" + lexeme + "'\n";
  } else if (failure == "load-host") {
    // The file is mapped back to its shown name; the line is the record's as written.
    std::string file = names.show(record.field("file"));
    std::string what = code == kUndefinedWord ? "undefined word '" + lexeme + "'" : text + " at '" + lexeme + "'";
    verdict.message = file + ":" + record.field("line") + ": " + what + "\n";
  } else if (failure == "output") {
    verdict.message = programName + ": write error on standard output: " + text + "\n";
  } else if (failure == "no-main") {
    verdict.message = programName + ": the program has no word main\n";
  } else if (failure == "stack") {
    std::string left = record.field("left");
    // A negative count such as `-2` reads "main took 2 more ..."; `1` takes the singular "value".
    std::string what = !left.empty() && left[0] == '-'
                           ? "main took " + left.substr(1) + " more from the stack than it had"
                           : "main left " + left + (left == "1" ? " value" : " values") + " on the stack";
    verdict.message = wordPlace(programName, words, "main") + "in word 'main': " + what +
                      " (a host word's stack effect differs from its declaration)\n";
  } else {
    verdict.message = programName + ": the run failed (" + failure + ")\n";
  }
  if (verdict.endSignal != 0) verdict.status = 128 + verdict.endSignal;
  return verdict;
}
