#include "fifo_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "fuzz_target.h"

FifoFile::FifoFile() {
  char name[] = "/tmp/fuzz-fifo-XXXXXX";
  fuzzExpect(mkdtemp(name) != nullptr, "mkdtemp");
  dir_ = name;
  path_ = dir_ + "/input";
  fuzzExpect(mkfifo(path_.c_str(), 0600) == 0, "mkfifo");
  // A reader that stops early makes the writer's next write fail, not end the process.
  signal(SIGPIPE, SIG_IGN);
}

FifoFile::~FifoFile() {
  unlink(path_.c_str());
  rmdir(dir_.c_str());
}

void FifoFile::feed(const uint8_t* data, size_t size,
                    const std::function<void(const std::string&)>& read) {
  std::atomic<bool> opened{false};
  std::thread writer([&] {
    // libFuzzer's timer signals interrupt the calls that wait here.
    int fd;
    do fd = open(path_.c_str(), O_WRONLY);  // waits for a reader
    while (fd < 0 && errno == EINTR);
    opened = true;
    for (size_t done = 0; fd >= 0 && done < size;) {
      ssize_t n = write(fd, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd >= 0) close(fd);
  });
  read(path_);
  // Stand in for a reader that never came or stopped early: take whatever the
  // writer still has to give, so that it ends. The end of the data counts
  // only once the writer has opened the FIFO.
  int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  fuzzExpect(fd >= 0, "open the FIFO to drain it");
  fcntl(fd, F_SETFL, 0);
  char sink[65536];
  for (;;) {
    bool writerOpened = opened;
    ssize_t n = ::read(fd, sink, sizeof sink);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    if (writerOpened) break;
    std::this_thread::yield();
  }
  writer.join();
  close(fd);
}
