// Reading runner.fs's record and wording the failure; see run_record.h.
#include "run_record.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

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
    record.emplace(std::move(key), std::move(value));
  }
  return record;
}

bool recordComplete(const RunRecord& record) { return record.count("done") != 0; }

namespace {

std::string field(const RunRecord& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? std::string() : it->second;
}

std::string gforthText(const RunRecord& record) {
  std::string text = field(record, "text");
  std::string code = field(record, "code");
  // Codes -512 to -2047 are gforth's for the system's error numbers.
  long number = std::strtol(code.c_str(), nullptr, 10);
  if (text.empty() && number <= -512 && number >= -2047) text = std::strerror(static_cast<int>(-512 - number));
  if (text.empty()) return "Forth error " + code;
  if (field(record, "code") != "-2" && text[0] >= 'A' && text[0] <= 'Z')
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

}  // namespace

RunVerdict judgeRun(const RunRecord& record, const std::string& programName,
                    const std::vector<VeskDeclaration>& words,
                    const std::map<std::string, std::string>& hostNames) {
  RunVerdict verdict;
  std::string failure = field(record, "failure");
  if (failure.empty()) return verdict;
  verdict.status = 2;
  std::string word = field(record, "word");
  std::string place = wordPlace(programName, words, word);
  std::string inWord = word.empty() ? place : place + "in word '" + word + "': ";
  std::string text = gforthText(record);
  std::string lexeme = field(record, "lexeme");

  if (failure == "run") {
    std::string depth = field(record, "depth");
    if (text == "recursion deeper than the limit") {
      verdict.message = place + "recursion deeper than " + depth + " calls in word '" + word + "'\n";
    } else if (text == "write to broken pipe") {
      verdict.brokenPipe = true;
      verdict.status = 128 + 13;
    } else if (text == "stack overflow" || text == "return stack overflow") {
      verdict.message = inWord + text + " at a depth of " + depth + " calls\n";
    } else {
      verdict.message = inWord + text + "\n";
    }
  } else if (failure == "load-program") {
    if (field(record, "code") == "-13")
      verdict.message = inWord + "undefined word '" + lexeme + "': no host file defines it\n";
    else
      verdict.message = inWord + text + " at '" + lexeme + "'\n";
  } else if (failure == "load-host") {
    std::string file = field(record, "file");
    auto named = hostNames.find(file);
    if (named != hostNames.end()) file = named->second;
    std::string what = field(record, "code") == "-13" ? "undefined word '" + lexeme + "'"
                                                      : text + " at '" + lexeme + "'";
    verdict.message = file + ":" + field(record, "line") + ": " + what + "\n";
  } else if (failure == "output") {
    if (text == "write to broken pipe") {
      verdict.brokenPipe = true;
      verdict.status = 128 + 13;
    } else {
      verdict.message = programName + ": write error on standard output: " + text + "\n";
    }
  } else if (failure == "no-main") {
    verdict.message = programName + ": the program has no word main\n";
  } else if (failure == "stack") {
    std::string left = field(record, "left");
    std::string what = left[0] == '-' ? "main took " + left.substr(1) + " more from the stack than it had"
                                      : "main left " + left + (left == "1" ? " value" : " values") +
                                            " on the stack";
    verdict.message = wordPlace(programName, words, "main") + "in word 'main': " + what +
                      " (a host word's stack effect differs from its declaration)\n";
  } else {
    verdict.message = programName + ": the run failed (" + failure + ")\n";
  }
  return verdict;
}
