// Replacing an output file whole, or not at all.
//
// The tools build a whole file in memory before anything touches the disk. A
// FileReplacer then creates a temporary file beside the target (open), and
// commit() writes the bytes, flushes them to the disk, gives the temporary the
// target's permission bits and renames it over the target. A failure at any
// step, or a replacer destroyed before commit, removes the temporary: an
// existing target stays byte for byte as it was and no new file appears.
//
// A symbolic link is followed to the file it names, so the link stays a link.
// An existing file keeps its permission bits; a new file gets 0666 minus the
// umask, as a file created with fopen would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FileReplacer {
 public:
  FileReplacer() = default;
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  ~FileReplacer();

  // Prepares to replace `path`. False when the target cannot be written: it is
  // a directory, an existing file that is not writable, or its directory does
  // not let a file be created.
  bool open(const std::string& path);

  // Writes `size` bytes and puts them in place of the target. False when any
  // write, the flush or the rename fails; the target is then unchanged.
  bool commit(const uint8_t* bytes, size_t size);

  // The path that is replaced: the target of `path` after following links.
  const std::string& target() const { return target_; }

 private:
  void discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  unsigned mode_ = 0;
};

// Convenience for a tool that has nothing to report between the two steps.
enum class ReplaceResult { Ok, OpenFailed, WriteFailed };
ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size);
