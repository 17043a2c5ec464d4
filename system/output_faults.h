// The tests' way to make a step of putting outputs in place fail
// (output_steps.h): the n-th call of a step, counted from the call that sets
// it, fails with the given error instead of running. Nothing in a tool sets
// it; a fault test does, to see a batch undo what it did.
#pragma once

// Replace: Windows' ReplaceFileW, given the system error it would return
// (1176, 1177) and, for 1177, the state it documents for it.
enum class OutputStep { Flush, KeepOld, Place, Replace };

// From now on, the `nth` call (1 = the next) of `step` fails with `error`;
// error 0 clears it.
void failOutputStep(OutputStep step, int nth, int error);

// From now on, `hook` runs at each call of `step`, just before it (null:
// none): a test delivers a console event or a signal there.
void onOutputStep(OutputStep step, void (*hook)());

// For the steps: runs the hook of `step`, then gives the error a call of
// `step` fails with, or 0.
int injectedOutputFault(OutputStep step);
