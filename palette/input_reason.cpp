// Short texts for readInputFile's failures.
#include "input_reason.h"

#include <cerrno>
#include <cstring>

std::string inputReadReason(InputRead result, int error, size_t cap) {
  switch (result) {
    case InputRead::Ok: return "";
    case InputRead::Missing: return std::strerror(ENOENT);
    case InputRead::TooLarge:
      // The cap is shown in whole units, rounded down: a 1.5 MiB cap gives "larger than 1 MiB".
      return cap >= (size_t{1} << 20) ? "larger than " + std::to_string(cap >> 20) + " MiB"
                                      : "larger than " + std::to_string(cap >> 10) + " KiB";
    case InputRead::Unreadable: break;
  }
  // An Unreadable result with errno 0 gets the generic text.
  if (error != 0) return std::strerror(error);
  return "not a file that can be read";
}
