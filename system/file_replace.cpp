// Putting a whole new file in place of an output, alone or as one output of
// a batch: the order of the steps (output_steps.h) and the undoing of a
// batch that fails part-way, the same on every system.
#include "file_replace.h"

#include <cassert>
#include <cerrno>

#include "output_faults.h"
#include "output_steps.h"
#include "run_files.h"
#include "temp_files.h"

void OutputStateDeleter::operator()(OutputState* state) const {
  if (state == nullptr) return;
  forgetRunOutput(releaseOutput(*state));
  destroyOutputState(state);
}

std::unique_ptr<OutputState, OutputStateDeleter> newOutputState() {
  return std::unique_ptr<OutputState, OutputStateDeleter>(makeOutputState());
}

namespace {

struct InjectedFault {
  int countdown = 0;
  int error = 0;
  void (*hook)() = nullptr;
};
InjectedFault gFaults[4];

int flushStep(OutputState& state) {
  if (int error = injectedOutputFault(OutputStep::Flush)) return error;
  return flushOutput(state);
}

int keepOldStep(OutputState& state, bool forUndo) {
  if (int error = injectedOutputFault(OutputStep::KeepOld)) return error;
  return keepOldOutput(state, forUndo);
}

// The error of a step that failed, with where the old file was left when
// the system could not put it back.
FileError stepError(const std::string& path, const OutputState& state, int code) {
  FileError error = systemError(path, code);
  error.kept = outputKeptAt(state);
  return error;
}

int placeStep(OutputState& state, const OutputRules& rules, const uint8_t* bytes, size_t size) {
  if (int error = injectedOutputFault(OutputStep::Place)) return error;
  return placeOutput(state, rules, bytes, size);
}

// An output whose file the run read after it was opened (beastpack reads
// its pictures after opening its output) is never written.
bool isAnInput(const OutputState& state) {
  const FileIdentity file = outputFile(state);
  return file.known && isRunInput(file);
}

}  // namespace

void failOutputStep(OutputStep step, int nth, int error) {
  InjectedFault& fault = gFaults[static_cast<int>(step)];
  fault.countdown = nth;
  fault.error = error;
}

void onOutputStep(OutputStep step, void (*hook)()) { gFaults[static_cast<int>(step)].hook = hook; }

int injectedOutputFault(OutputStep step) {
  InjectedFault& fault = gFaults[static_cast<int>(step)];
  if (fault.hook != nullptr) fault.hook();
  if (fault.error == 0 || fault.countdown <= 0 || --fault.countdown > 0) return 0;
  const int error = fault.error;
  fault.error = 0;
  return error;
}

FileReplacer::FileReplacer() : state_(newOutputState()) {}

FileReplacer::FileReplacer(OutputBatch& batch) : batch_(&batch), state_(newOutputState()) {}

FileReplacer::~FileReplacer() { discard(); }

void FileReplacer::discard() {
  if (state_) forgetRunOutput(releaseOutput(*state_));
}

bool FileReplacer::fail(FileError error) {
  error_ = std::move(error);
  discard();
  return false;
}

std::FILE* FileReplacer::openForUpdate(const std::string& path) {
  if (!state_) state_ = newOutputState();
  discard();
  forUpdate_ = false;
  path_ = path;
  targetPath_.clear();
  error_ = {};
  if (!openOutputTarget(*state_, path, true, error_)) return nullptr;
  std::FILE* stream = updateStream(*state_);
  if (stream == nullptr) {
    fail(systemError(path, errno != 0 ? errno : EMFILE));
    return nullptr;
  }
  forUpdate_ = true;
  return stream;
}

bool FileReplacer::open(const std::string& path) {
  if (!state_) state_ = newOutputState();
  error_ = {};
  targetPath_.clear();
  // After openForUpdate() of the same path its locked target is kept.
  if (!(forUpdate_ && path == path_)) {
    discard();
    path_ = path;
    if (!openOutputTarget(*state_, path, false, error_)) return false;
  }
  forUpdate_ = false;
  if (chooseOutputMethod(*state_, path, error_)) return true;
  discard();
  return false;
}

const std::string& FileReplacer::target() const {
  if (targetPath_.empty()) targetPath_ = state_ ? outputTarget(*state_, path_) : path_;
  return targetPath_;
}

bool FileReplacer::isFile(const FileIdentity& file) const {
  return state_ && sameFile(outputFile(*state_), file);
}

bool FileReplacer::commit(const uint8_t* bytes, size_t size) {
  // An output of a batch is staged; the batch commits them all.
  assert(batch_ == nullptr);
  if (batch_ != nullptr || !state_ || outputMethod(*state_) == OutputMethod::None)
    return fail(systemError(path_, EINVAL));
  if (isAnInput(*state_)) return fail(refusalAt(path_, Refusal::AnInput));
  const OutputRules rules = currentOutputRules();
  int code = writeOutput(*state_, rules, bytes, size);
  if (code == 0) code = flushStep(*state_);
  if (code == 0) code = keepOldStep(*state_, false);
  if (code == 0) {
    StopSignalsBlocked stops;  // the old file is never aside when a stop comes
    code = placeStep(*state_, rules, bytes, size);
  }
  if (code != 0) return fail(stepError(path_, *state_, code));
  std::vector<FileIdentity> flushed;
  flushOutputDirectory(*state_, flushed);
  discard();  // also gives up the lock, after the file is in place
  return true;
}

bool FileReplacer::stage(const uint8_t* bytes, size_t size) {
  assert(batch_ != nullptr);
  if (batch_ == nullptr || !state_ || outputMethod(*state_) == OutputMethod::None)
    return fail(systemError(path_, EINVAL));
  OutputBatch& batch = *batch_;
  if (batch.staged_.size() == OutputBatch::kMaxStaged) return fail(systemError(path_, EMFILE));
  if (isAnInput(*state_)) return fail(refusalAt(path_, Refusal::AnInput));
  const OutputRules rules{batch.umask_, batch.fileSizeLimited_};
  if (int code = writeOutput(*state_, rules, bytes, size); code != 0)
    return fail(systemError(path_, code));
  OutputBatch::Staged staged;
  staged.path = path_;
  if (outputMethod(*state_) != OutputMethod::Rename) staged.bytes.assign(bytes, bytes + size);
  staged.state = std::move(state_);
  batch.staged_.push_back(std::move(staged));
  return true;
}

OutputBatch::OutputBatch() {
  const OutputRules rules = currentOutputRules();
  umask_ = rules.umask;
  fileSizeLimited_ = rules.fileSizeLimited;
}

OutputBatch::~OutputBatch() {
  // A batch must be committed or discarded: one that goes away with staged
  // outputs was left by a path that forgot it, and puts nothing in place.
  assert(staged_.empty());
  discard();
  for (int id : outputs_) forgetRunOutput(id);
}

void OutputBatch::discard() {
  for (Staged& staged : staged_) forgetRunOutput(releaseOutput(*staged.state));
  staged_.clear();
}

bool OutputBatch::failAt(const Staged& staged, int code) {
  error_ = stepError(staged.path, *staged.state, code);
  discard();
  return false;
}

bool OutputBatch::commit() {
  error_ = {};
  const OutputRules rules{umask_, fileSizeLimited_};
  // Every output written and flushed before the first one is put in place.
  std::vector<OutputState*> states;
  for (Staged& staged : staged_) {
    if (int code = injectedOutputFault(OutputStep::Flush); code != 0) return failAt(staged, code);
    states.push_back(staged.state.get());
  }
  size_t failed = 0;
  if (int code = flushOutputs(states, failed); code != 0) return failAt(staged_[failed], code);

  {
    // From the first rename to the last (or to the undoing) no stop signal
    // or console event is let in, so only SIGKILL, a power loss or a crash
    // can leave some names new and some old.
    StopSignalsBlocked stops;
    for (Staged& staged : staged_)
      if (outputMethod(*staged.state) == OutputMethod::Rename)
        if (int code = keepOldStep(*staged.state, true); code != 0) return failAt(staged, code);
    // Renames first, in the order staged: each can be undone. Then what is
    // written in place or straight to a device, which cannot.
    std::vector<Staged*> order;
    for (Staged& staged : staged_)
      if (outputMethod(*staged.state) == OutputMethod::Rename) order.push_back(&staged);
    for (Staged& staged : staged_)
      if (outputMethod(*staged.state) != OutputMethod::Rename) order.push_back(&staged);
    for (size_t i = 0; i < order.size(); ++i) {
      Staged& staged = *order[i];
      const int code = placeStep(*staged.state, rules, staged.bytes.data(), staged.bytes.size());
      if (code == 0) continue;
      for (size_t j = i; j-- > 0;) restoreOutput(*order[j]->state);
      return failAt(staged, code);
    }
  }
  // Each directory a rename changed is flushed once; then the old files go.
  std::vector<FileIdentity> flushed;
  for (Staged& staged : staged_) flushOutputDirectory(*staged.state, flushed);
  for (Staged& staged : staged_) outputs_.push_back(releaseOutput(*staged.state));
  placed_ += staged_.size();
  staged_.clear();
  return true;
}

ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size,
                          FileError* error) {
  FileReplacer out;
  ReplaceResult result = ReplaceResult::Ok;
  if (!out.open(path)) {
    result = ReplaceResult::OpenFailed;
  } else if (!out.commit(bytes, size)) {
    result = ReplaceResult::WriteFailed;
  }
  if (error != nullptr) *error = out.error();
  return result;
}
