// Message texts of the failure types, and the one place that prints them.
#include "failures.h"

#include <cstdio>

#include "run_reason.h"
#include "tool_frame.h"

std::string currentFailureText() {
  try {
    throw;
  } catch (const FailNoFile& f) {
    return f.prefix + f.fileName;
  } catch (const FailLoadPic&) {
    return "fail load bitmap.";
  } catch (const FailNotPalPic&) {
    return "your bitmap has to be either 4bpp or 8bpp.";
  } catch (const FailTooLargePic&) {
    return "your bitmap is too large to convert. must be (width<=510) and (height<=254).";
  } catch (const FailZeroBuff&) {
    return "zero buffer size.";
  } catch (const FailMem&) {
    return "out of memory?";
  } catch (int) {
    return "file write failed.";
  }
}

int reportFailure(std::string_view text) {
  // Progress lines already printed come first when both streams share a file.
  flushStandardOutput();
  std::fprintf(stderr, "*ERR* %s\n", std::string(text).c_str());
  std::fflush(stderr);
  reportReason();
  return 1;
}
