// read_only_run.h on Windows: there are no mount namespaces, so no input can
// be bound read-only for one tool; the cases that need it skip (never fail,
// even in CI) with the reason.
#include "read_only_run.h"

bool canBindReadOnly() { return false; }

ToolResult runToolOverReadOnly(const std::string&, const std::string&,
                               const std::vector<std::string>&, const std::string&) {
  ToolResult result;
  result.exitCode = kNotStarted;
  result.err = "no mount namespaces on Windows\n";
  return result;
}

bool mountsRequired() { return false; }
