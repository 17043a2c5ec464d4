// The names under which gforth reads the host files. gforth takes file
// names of at most 255 bytes (a longer one fails as "no such file or
// directory" at '' or crashes it), so a host file at a longer path is
// handed over through a descriptor of one of its folders, kept open for
// gforth:
//
//   /very/long/.../project/words/host.fs  ->  /dev/fd/5/words/host.fs
//
// where descriptor 5 is the shallowest folder that brings the name within
// 255 bytes. gforth resolves a host file's `include ./x.fs` and
// `include ../x.fs` against the name it was given, by its text, so the
// folders that stay in the name keep such includes working. A file whose
// own name is too long even for that is handed over by a descriptor of the
// file itself ("/dev/fd/6"). A path of at most 255 bytes is given as it is.
//
// | given (relative or absolute)  | gforth's name                  | shown in messages   |
// |-------------------------------|--------------------------------|---------------------|
// | a path of <= 255 bytes        | the absolute path              | the name as given   |
// | a longer path                 | /dev/fd/N/rest                 | the name as given   |
// | a file included from there    | /dev/fd/N/rest/other.fs        | its absolute path   |
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run_record.h"

constexpr size_t kLongestGforthName = 255;

class HostPaths {
 public:
  HostPaths() = default;
  HostPaths(const HostPaths&) = delete;
  HostPaths& operator=(const HostPaths&) = delete;
  ~HostPaths();

  // Names one more host file; false, with errno set, when a folder or the
  // file cannot be opened.
  bool add(const std::string& file);

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<int>& fds() const { return fds_; }  // to pass to gforth
  const ShownNames& shown() const { return shown_; }

 private:
  std::vector<std::string> names_;
  std::vector<int> fds_;
  ShownNames shown_;
};
