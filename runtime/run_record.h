// The record runner.fs leaves behind, and the message veskrun makes of it.
// The record is lines of "key value" (see runner.fs for the keys); a key
// given twice keeps its first value, a line without a blank is a key with an
// empty value.
//
// | record                         | message (one line)                              | status |
// |--------------------------------|-------------------------------------------------|--------|
// | done, no failure               | none                                            | 0      |
// | run, recursion limit           | P:L: recursion deeper than N calls in word 'W'  | 2      |
// | run, stack overflow            | P:L: in word 'W': stack overflow at a depth of  | 2      |
// |                                | N calls                                         |        |
// | run, "Write to broken pipe"    | none: veskrun ends by SIGPIPE                   | 141    |
// | run, anything else             | P:L: in word 'W': MESSAGE                       | 2      |
// | load-program, undefined word   | P:L: in word 'W': undefined word 'X': no host   | 2      |
// |                                | file defines it                                 |        |
// | load-program, anything else    | P:L: in word 'W': MESSAGE at 'X'                | 2      |
// | load-host                      | F:L: MESSAGE at 'X' (undefined word 'X')        | 2      |
// | output, "Write to broken pipe" | none: veskrun ends by SIGPIPE                   | 141    |
// | output, anything else          | P: write error on standard output: REASON       | 2      |
// | no-main                        | P: the program has no word main                 | 2      |
// | stack                          | P:L: in word 'main': main left N values on the  | 2      |
// |                                | stack (a host word's stack effect differs from  |        |
// |                                | its declaration)                                |        |
// | missing or incomplete          | none here: veskrun reports how gforth ended     | -      |
//
// P is the program as named on the command line, L the line of W's
// definition (left out when W is unknown), F the host file as named; the
// MESSAGE is gforth's text with its first letter in lower case.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_declarations.h"

using RunRecord = std::map<std::string, std::string>;

RunRecord parseRunRecord(std::string_view text);

// True when the record was written to its end.
bool recordComplete(const RunRecord& record);

struct RunVerdict {
  int status = 0;
  bool brokenPipe = false;
  std::string message;  // ends with a line feed, or empty
};

// `hostNames` maps the absolute names handed to gforth back to the names as
// given on the command line.
RunVerdict judgeRun(const RunRecord& record, const std::string& programName,
                    const std::vector<VeskDeclaration>& words,
                    const std::map<std::string, std::string>& hostNames);
