// The record of a run's inputs and outputs (see run_files.h): a few entries
// at most, so plain lists searched from the start. The same on every system;
// the identities come from the system's own files.
#include "run_files.h"

#include <vector>

namespace {

struct Output {
  bool live;
  FileIdentity dir;
  std::string name;
  std::vector<FileIdentity> files;  // the old file, the new one
};

std::vector<FileIdentity> gInputs;
std::vector<Output> gOutputs;
bool gThroughStandardOutput = false;

bool same(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.inodeHigh == b.inodeHigh;
}

bool contains(const std::vector<FileIdentity>& list, const FileIdentity& file) {
  for (const FileIdentity& id : list)
    if (same(id, file)) return true;
  return false;
}

}  // namespace

void noteRunInput(const FileIdentity& file) {
  if (!contains(gInputs, file)) gInputs.push_back(file);
}

bool isRunInput(const FileIdentity& file) { return contains(gInputs, file); }

int noteRunOutput(const FileIdentity& dir, const std::string& name, const FileIdentity* file) {
  Output out{true, dir, name, {}};
  if (file != nullptr) out.files.push_back(*file);
  gOutputs.push_back(std::move(out));
  return static_cast<int>(gOutputs.size() - 1);
}

void noteRunOutputFile(int id, const FileIdentity& file) {
  if (id >= 0 && static_cast<size_t>(id) < gOutputs.size())
    gOutputs[static_cast<size_t>(id)].files.push_back(file);
}

void forgetRunOutput(int id) {
  if (id >= 0 && static_cast<size_t>(id) < gOutputs.size()) {
    gOutputs[static_cast<size_t>(id)].live = false;
    while (!gOutputs.empty() && !gOutputs.back().live) gOutputs.pop_back();
  }
}

bool isRunOutput(const FileIdentity& dir, const std::string& name, const FileIdentity* file) {
  for (const Output& out : gOutputs) {
    if (!out.live) continue;
    if (same(out.dir, dir) && out.name == name) return true;
    if (file != nullptr && contains(out.files, *file)) return true;
  }
  return false;
}

void noteOutputThroughStandardOutput() { gThroughStandardOutput = true; }

bool outputWentThroughStandardOutput() { return gThroughStandardOutput; }
