// Reading an input file into memory: the one read loop every reader of
// outside input goes through.
//
// An input is read from its first byte to its end with plain sequential reads
// and never sought, so a regular file, a pipe, a FIFO, /dev/stdin or a
// character device all give the same bytes. Each kind of input has a size cap
// of its own; the loop never reads more than one byte past it, so an endless
// stream (/dev/zero) or a huge sparse file costs no more than the cap.
//
// | input                 | cap                         | over the cap                  |
// |-----------------------|-----------------------------|-------------------------------|
// | image (BMP, PNG, ...) | kMaxImageFileBytes   16 MiB | refused (TooLarge)            |
// | palette (RIFF)        | kMaxPaletteFileBytes 64 KiB | refused (TooLarge)            |
// | definition (INI)      | kMaxIniFileBytes     64 KiB | refused (TooLarge)            |
// | mask / skin data file | the tool's file buffer      | the rest is never read        |
//
// A regular file larger than its cap is refused from its size alone, before
// any byte is read. An input of unknown size (a pipe) gets room for its whole
// cap set aside at once (address space, not memory) and grows into it by at
// most 1 MiB at a time, so it needs about the memory its bytes fill, as a
// file does (a 16 MiB image: 19 MB resident either way, where moving the
// buffer at each doubling needed 54 MB).
//
// The identity of an input lets a tool refuse an output name that would
// replace one of its own inputs.
//
// | system  | a file's identity                                            |
// |---------|--------------------------------------------------------------|
// | POSIX   | device and inode (stat)                                      |
// | Windows | volume serial number and 128-bit file id (FILE_ID_INFO): the |
// |         | 64-bit file index is not unique on ReFS, and under wine the   |
// |         | serial is 0 on every tmpfs while FILE_ID_INFO gives st_dev    |
// |         | and st_ino; the C library's st_ino is always 0 there          |
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bulk_memory.h"
#include "file_error.h"

// Image files of every format the image readers decode. The tools use at most
// 320 x 1000 pixels (a 32-bit BMP of that size is 1.3 MB); the rest is room
// for metadata (thumbnails, colour profiles) and wasteful encoders.
constexpr size_t kMaxImageFileBytes = size_t{16} << 20;
// RIFF palette files: a palette of 256 entries is 1048 bytes.
constexpr size_t kMaxPaletteFileBytes = size_t{64} << 10;
// Initialisation files: a monster definition is a few kilobytes.
constexpr size_t kMaxIniFileBytes = size_t{64} << 10;

enum class InputRead {
  Ok,
  Missing,     // no file at that name (the open failed with ENOENT)
  Unreadable,  // any other failure to open or read (a directory, no permission)
  TooLarge,    // more bytes than the cap
};

// The one identity of a file on every system (see the table above); two
// identities name the same file when every field is equal.
struct FileIdentity {
  bool known = false;
  uint64_t device = 0;     // st_dev; the volume serial number on Windows
  uint64_t inode = 0;      // st_ino; the low half of the 128-bit file id
  uint64_t inodeHigh = 0;  // 0; the high half of the file id
};

// The identity of the file `path` names, links followed; unknown when it does
// not exist.
FileIdentity identityOf(const std::string& path);

// The identity of the file an open stream reads; unknown when the system
// cannot tell.
FileIdentity identityOfStream(std::FILE* file);

// True when both identities are known and name the same file.
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// Reads the whole input at `path` into `bytes` (bulk memory: a large input
// lands on the run's huge pages), at most `cap` bytes. On any result but Ok,
// `bytes` is empty and `error` (when given) says why: the system's error, or
// Refusal::TooLarge with the cap. On Ok, `identity` (when given) is that of
// the file read.
InputRead readInputFile(const std::string& path, size_t cap, BulkBytes& bytes,
                        FileIdentity* identity = nullptr, FileError* error = nullptr);

// Reads from `file` until its end or until `capacity` bytes are in `buffer`,
// whichever comes first, and returns the number of bytes read. `failed` is
// set when the stream reported a read error; a read interrupted by a signal
// is taken up again.
size_t readUpTo(std::FILE* file, uint8_t* buffer, size_t capacity, bool& failed);
