// The record of a run's inputs and outputs (see run_files.h): a few entries
// at most, so plain lists searched from the start.
#include "run_files.h"

#include <unistd.h>

#include <vector>

namespace {

struct FileId {
  dev_t dev;
  ino_t ino;
};

// One recorded output; `live` goes false when it is forgotten, while the entry may stay in the
// list until every later one is forgotten too.
struct Output {
  bool live;
  FileId dir;
  std::string name;
  std::vector<FileId> files;  // the old file, the new one
};

std::vector<FileId> gInputs;
std::vector<Output> gOutputs;
bool gThroughStandardOutput = false;

bool contains(const std::vector<FileId>& list, const struct stat& st) {
  for (const FileId& id : list)
    if (id.dev == st.st_dev && id.ino == st.st_ino) return true;
  return false;
}

}  // namespace

void noteRunInput(const struct stat& st) {
  // Only regular files are kept, and a file already recorded is not added twice.
  if (S_ISREG(st.st_mode) && !contains(gInputs, st)) gInputs.push_back({st.st_dev, st.st_ino});
}

void noteRunInputPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) noteRunInput(st);
}

bool isRunInput(const struct stat& st) { return S_ISREG(st.st_mode) && contains(gInputs, st); }

// The number returned is the entry's index in gOutputs, which noteRunOutputFile and
// forgetRunOutput take back.
int noteRunOutput(const struct stat& dir, const std::string& name, const struct stat* file) {
  Output out{true, {dir.st_dev, dir.st_ino}, name, {}};
  if (file != nullptr) out.files.push_back({file->st_dev, file->st_ino});
  gOutputs.push_back(std::move(out));
  return static_cast<int>(gOutputs.size() - 1);
}

void noteRunOutputFile(int id, const struct stat& file) {
  if (id >= 0 && static_cast<size_t>(id) < gOutputs.size())
    gOutputs[static_cast<size_t>(id)].files.push_back({file.st_dev, file.st_ino});
}

void forgetRunOutput(int id) {
  if (id >= 0 && static_cast<size_t>(id) < gOutputs.size()) {
    gOutputs[static_cast<size_t>(id)].live = false;
    while (!gOutputs.empty() && !gOutputs.back().live) gOutputs.pop_back();
  }
}

bool isRunOutput(const struct stat& dir, const std::string& name, const struct stat* file) {
  for (const Output& out : gOutputs) {
    if (!out.live) continue;
    // A match on directory and name, or on any file the output recorded (old or new), so a hard
    // link to either is caught.
    if (out.dir.dev == dir.st_dev && out.dir.ino == dir.st_ino && out.name == name) return true;
    if (file != nullptr && contains(out.files, *file)) return true;
  }
  return false;
}

// False when either stat fails.
bool leadsToStandardOutput(const std::string& path) {
  struct stat named, standardOutput;
  return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &standardOutput) == 0 &&
         named.st_dev == standardOutput.st_dev && named.st_ino == standardOutput.st_ino;
}

void noteOutputThroughStandardOutput() { gThroughStandardOutput = true; }

bool outputWentThroughStandardOutput() { return gThroughStandardOutput; }
