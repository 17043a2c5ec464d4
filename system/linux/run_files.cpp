// The POSIX part of the run's record (run_files.h): identities by stat().
#include "run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "run_file_id.h"

void noteRunInputPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) noteRunInput(fileIdentityOf(st));
}

bool leadsToStandardOutput(const std::string& path) {
  struct stat named, standardOutput;
  return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &standardOutput) == 0 &&
         named.st_dev == standardOutput.st_dev && named.st_ino == standardOutput.st_ino;
}
