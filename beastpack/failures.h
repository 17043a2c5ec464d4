// The ways a beastpack run can fail, and how they are reported.
//
// Everything below the top-level routine raises one of the types here; the top
// level catches it and prints its message as "*ERR* <text>\n" on standard
// error before the run ends with exit status 1. A failed file write is raised
// as a plain integer, kWriteFailure.
#pragma once

#include <string>
#include <string_view>

// A file that does not exist; the two kinds below say which.
struct FailNoFile {
  const char* prefix;  // the text in front of the name
  std::string fileName;
};

struct FailNoIni : FailNoFile {
  explicit FailNoIni(std::string name) : FailNoFile{".ini not found: ", std::move(name)} {}
};

struct FailNoPic : FailNoFile {
  explicit FailNoPic(std::string name) : FailNoFile{"image not found: ", std::move(name)} {}
};

struct FailLoadPic {};
struct FailNotPalPic {};
struct FailTooLargePic {};
struct FailZeroBuff {};
struct FailMem {};

constexpr int kWriteFailure = 1;

// The message of the failure being handled; call only inside a catch block.
// Exceptions of other types are thrown on.
std::string currentFailureText();

// Prints "*ERR* <text>\n" on standard error and returns the exit status 1.
int reportFailure(std::string_view text);
