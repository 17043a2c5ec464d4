// Running a tool on an input that nobody may write, not even root.
//
// Tests run as root, and root ignores permission bits: a file made read-only
// with chmod can still be opened for update. So the tool runs in a mount
// namespace of its own in which the input is bound over itself read-only;
// opening it for writing then fails with "read-only file system" whoever the
// caller is. The test process itself never leaves its namespace, and the
// mount vanishes with the tool. In a chroot, whose "/" is no mount point, the
// folder that holds the input is first bound onto itself and made private
// (private_mounts.h), so these tests run where packages are built too.
//
// Mounting needs the right to create a mount namespace. A machine without it
// skips such tests with the reason; in CI, where the tests run as root on a
// full machine, a missing mount is a failure instead (SKIP_WITHOUT_MOUNTS).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

// True when a child process here can bind a file read-only in a mount
// namespace of its own (tried once, on a scratch file).
bool canBindReadOnly();

// runTool with `readOnlyPath` (a file or a directory) bound read-only for the
// tool. When the mount cannot be made the tool is not started: exit code 125
// and the reason on `err`.
ToolResult runToolOverReadOnly(const std::string& readOnlyPath, const std::string& tool,
                               const std::vector<std::string>& args, const std::string& cwd = "");

// True where a test that needs mounts must run rather than skip: CI is set
// (and not "false" or "0") and the tests run as root.
bool mountsRequired();

// Skips the test with `why` (streamed), or fails it where mounts are required.
#define SKIP_WITHOUT_MOUNTS(why)                                              \
  do {                                                                        \
    if (mountsRequired()) GTEST_FAIL() << why << " (required in CI as root)"; \
    GTEST_SKIP() << why;                                                      \
  } while (false)
