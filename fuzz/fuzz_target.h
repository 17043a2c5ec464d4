// What every fuzz target defines, and the one check the targets share.
//
// libFuzzer calls LLVMFuzzerTestOneInput with one input at a time; in the
// normal build the replay driver (replay_main.cpp) calls the same function with
// each file of a corpus, so a corpus doubles as a regression suite. A target
// returns 0 whatever the reader thinks of the input: only a crash, a sanitizer
// report, a hang or a broken expectation (fuzzExpect) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Something that must hold for every input: aborts with `what` otherwise, so
// the fuzzer keeps the input as a crash.
inline void fuzzExpect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
  std::abort();
}
