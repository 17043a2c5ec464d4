// The record runner.fs leaves behind, and the message veskrun makes of it.
// The record is lines of "key value" (see runner.fs for the keys); field()
// gives a key's first value, a line without a blank is a key with an empty
// value. What happened is told by gforth's THROW codes and the runner's
// causes, never by gforth's English texts, which only word the messages.
//
// | record                           | message (one line each)                         | status |
// |----------------------------------|-------------------------------------------------|--------|
// | done, no failure                 | none                                            | 0      |
// | clash                            | F:L: the host word 'X' ... (name_clash.h), one  | 1      |
// |                                  | per refused word                                |        |
// | run, cause limit                 | P:L: recursion deeper than N calls in word 'W'  | 2      |
// | run, code -3 or -5 (stack or     | P:L: in word 'W': stack overflow at a depth of  | 2      |
// | return stack overflow)           | N calls                                         |        |
// | run or output, cause pipe        | none: veskrun ends by SIGPIPE                   | 141    |
// | cause interrupt (gforth took     | none: veskrun ends by SIGINT                    | 130    |
// | Ctrl+C as its code -28)          |                                                 |        |
// | run, anything else               | P:L: in word 'W': MESSAGE                       | 2      |
// | load-program, code -13           | P:L: in word 'W': undefined word 'X': no host   | 2      |
// | (undefined word)                 | file defines it                                 |        |
// | load-program, anything else      | P:L: in word 'W': MESSAGE at 'X'                | 2      |
// | load-host                        | F:L: MESSAGE at 'X' (undefined word 'X')        | 2      |
// | output, anything else            | P: write error on standard output: REASON       | 2      |
// | no-main                          | P: the program has no word main                 | 2      |
// | stack                            | P:L: in word 'main': main left N values on the  | 2      |
// |                                  | stack (a host word's stack effect differs from  |        |
// |                                  | its declaration)                                |        |
// | missing or incomplete            | none here: veskrun reports how gforth ended     | -      |
//
// P is the program as named on the command line, L the line of W's
// definition (left out when W is unknown), F a host file as named on the
// command line (ShownNames); the MESSAGE is gforth's text for the code with
// its first letter in lower case (the system's text for an error number).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vesk_declarations.h"

struct RunRecord {
  std::vector<std::pair<std::string, std::string>> lines;
  // The first value of `key`, empty when there is none.
  std::string field(std::string_view key) const;
};

RunRecord parseRunRecord(std::string_view text);

// True when the record was written to its end.
bool recordComplete(const RunRecord& record);

// The record writes a control character in a value as "?"; names that
// stand for record values are kept the same way.
std::string asInRecord(std::string_view text);

// How the file names gforth was given are shown in messages: a host file by
// its name on veskrun's command line; a file below a folder that was handed
// over by descriptor by the folder's real path. Any other name as it is.
class ShownNames {
 public:
  void addFile(const std::string& gforthName, const std::string& shown);
  void addFolder(const std::string& gforthPrefix, const std::string& realPrefix);
  std::string show(const std::string& gforthName) const;
  // The host files' order on the command line, for sorting (files not given
  // there come last).
  size_t rank(const std::string& gforthName) const;

 private:
  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::pair<std::string, std::string>> folders_;
};

// The signals a verdict may end veskrun by, by their POSIX numbers (the
// gforth path runs on POSIX systems; the readers build everywhere).
constexpr int kSignalInterrupt = 2;  // SIGINT
constexpr int kSignalBrokenPipe = 13;  // SIGPIPE

struct RunVerdict {
  int status = 0;
  int endSignal = 0;    // not 0: veskrun ends by this signal, with no message
  std::string message;  // one or more lines, or empty
};

RunVerdict judgeRun(const RunRecord& record, const std::string& programName,
                    const std::vector<VeskDeclaration>& words, const ShownNames& names);
