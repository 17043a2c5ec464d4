// beastpack: packs the pictures of one monster, named in a definition file,
// into an alternate monster graphics file.
//
//   beastpack <output amg.bin> <input amg.ini>
#include "failures.h"
#include "monster_build.h"
#include "tool_frame.h"

namespace {

constexpr std::string_view kName = "beastpack";

// `--depfile FILE`: a dependency file in Makefile syntax beside the output.
constexpr ToolOption kOptions[] = {{"--depfile", true}};

int run(int argc, char** argv) {
  if (argc < 3) return showBeastpackUsage();
  try {
    return buildMonsterGraphics(argv[1], argv[2], runOptionValue("--depfile").value_or(""));
  } catch (...) {
    return reportFailure(currentFailureText());
  }
}

}  // namespace

// The progress lines go to standard output, which is checked at the end.
int main(int argc, char** argv) {
  if (std::optional<int> answered = startTool(argc, argv, kName, beastpackUsage(), kOptions))
    return *answered;
  return finishStandardOutput(kName, run(argc, argv));
}
