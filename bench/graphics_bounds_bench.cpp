// Runs the graphics tools on the worst inputs their readers can be given:
// endless streams (/dev/zero, a pipe that never ends) and huge sparse files
// in place of a palette, an image, a definition file or a data file; inputs
// at each reader's size cap (palettes of empty chunks, BMP pictures decoded
// to the pixel limit, JPEG files with as many scans and Huffman tables as the
// decoder guard lets through, PNG files of a million chunks, definition files
// of the most lines); and the floods the guard refuses. Each run's processor
// time (user and system, which other work on a busy machine does not
// inflate) and peak resident memory are read from the kernel, and its wall
// clock time is shown beside them; the program exits with 1 if any run takes
// a second or more of processor time, 256 MiB or more, or does not end within
// ten seconds.
//
// The inputs are written by a child process, so that this process stays small:
// the kernel counts the memory of the process that starts a tool towards the
// tool's peak.
//
//   graphics_bounds_bench [directory of the tools]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics_inputs.h"

extern char** environ;

namespace {

constexpr double kMaxSeconds = 1.0;
constexpr long kMaxKiB = 256 * 1024;
// A run still going after this long is stopped and counted as over.
constexpr auto kTimeout = std::chrono::seconds(10);
// The readers' caps (system/input_file.h).
constexpr size_t kImageCap = size_t{16} << 20;
constexpr size_t kSmallCap = size_t{64} << 10;

// Where standard input of a run comes from.
enum class Feed { None, EndlessZeros, FileThroughPipe };

struct BenchCase {
  std::string name;
  std::string tool;
  std::vector<std::string> args;  // run in the scratch directory
  Feed feed = Feed::None;
  std::string fedFile;  // for FileThroughPipe
};

struct Measure {
  int exitCode = -1;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  long maxKiB = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void writeSparse(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(path, size);
}

// A child that writes to `fd` until the reader goes away (endless zeros) or
// the file ends.
pid_t startFeeder(int fd, Feed feed, const std::string& file) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  signal(SIGPIPE, SIG_DFL);
  if (feed == Feed::EndlessZeros) {
    static char zeros[65536];
    while (write(fd, zeros, sizeof zeros) > 0) {
    }
  } else {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  }
  _exit(0);
}

Measure runOnce(const std::string& binDir, const std::string& dir, const BenchCase& c) {
  std::string path = binDir + "/" + c.tool;
  std::vector<std::string> args{path};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2] = {-1, -1};
  pid_t feeder = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  if (c.feed == Feed::None) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    if (pipe(fds) != 0) return {};
    feeder = startFeeder(fds[1], c.feed, c.fedFile);
    close(fds[1]);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  // posix_spawn starts the tool without a copy of this process's memory, so
  // the peak the kernel reports is the tool's own.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  Measure m;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() - start > kTimeout) kill(pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m.maxKiB = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (fds[0] >= 0) close(fds[0]);
  if (feeder > 0) {
    kill(feeder, SIGTERM);
    waitpid(feeder, nullptr, 0);
  }
  return m;
}

// The cases, and the inputs they use in `dir`: each input is built and
// written only when `write` is true.
std::vector<BenchCase> benchCases(const std::string& dir, bool write) {
  auto at = [&](const std::string& name) { return dir + "/" + name; };
  auto writeBytes = [&](const std::string& path, const std::function<Bytes()>& make) {
    if (write) ::writeBytes(path, make());
  };
  auto writeText = [&](const std::string& path, const std::function<std::string()>& make) {
    if (write) ::writeText(path, make());
  };
  auto writeSparse = [&](const std::string& path, size_t size) {
    if (write) ::writeSparse(path, size);
  };
  writeBytes(at("pal.pal"), [] { return makePalette(); });
  writeBytes(at("small.bmp"), [] { return makeBmp(16, 16, 24); });
  std::vector<BenchCase> cases;
  auto tilegenImage = [&](const std::string& name, const std::string& image, Feed feed = Feed::None,
                          const std::string& fed = "") {
    cases.push_back({"image: " + name, "tilegen", {"out.pic", image, "pal.pal"}, feed, fed});
  };
  auto tilegenPalette = [&](const std::string& name, const std::string& palette,
                            Feed feed = Feed::None) {
    cases.push_back({"palette: " + name, "tilegen", {"out.pic", "small.bmp", palette}, feed, ""});
  };
  auto beastpackIni = [&](const std::string& name, const std::string& ini, Feed feed = Feed::None) {
    cases.push_back({"definition: " + name, "beastpack", {"out.amg", ini}, feed, ""});
  };

  writeSparse(at("pal-sparse"), kImageCap);
  tilegenPalette("16 MiB sparse file", "pal-sparse");
  tilegenPalette("/dev/zero", "/dev/zero");
  tilegenPalette("endless pipe", "/dev/stdin", Feed::EndlessZeros);
  writeBytes(at("pal-chunks"), [&] { return makePalette((kSmallCap - 100) / 8); });
  tilegenPalette("64 KiB of empty chunks before the data", "pal-chunks");

  tilegenImage("/dev/zero", "/dev/zero");
  tilegenImage("endless pipe", "/dev/stdin", Feed::EndlessZeros);
  writeSparse(at("img-cap"), kImageCap);
  tilegenImage("16 MiB of zeros (at the cap)", "img-cap");
  writeSparse(at("img-over"), kImageCap + 1);
  tilegenImage("16 MiB + 1 sparse file", "img-over");
  writeBytes(at("bmp-largest"), [&] { return makeBmp(320, 1000, 32); });
  auto stencilgenImage = [&](const std::string& name, const std::string& image,
                             Feed feed = Feed::None, const std::string& fed = "") {
    cases.push_back({"image: " + name,
                     "stencilgen",
                     {"out.bin", "new", image, "pal.pal", "0", "0", "0", "0", "0"},
                     feed,
                     fed});
  };
  stencilgenImage("BMP 320 x 1000 x 32 bits (the largest taken)", "bmp-largest");
  stencilgenImage("the same BMP through a pipe", "/dev/stdin", Feed::FileThroughPipe,
                  at("bmp-largest"));
  writeBytes(at("bmp-cap"), [&] { return makeBmp(2364, 2364, 24); });
  tilegenImage("BMP 2364 x 2364 x 24 bits at the cap", "bmp-cap");
  writeBytes(at("bmp-rle"), [&] { return makeRleBmp(4096, 4096); });
  tilegenImage("BMP RLE8 of 16 Mi pixels", "bmp-rle");
  writeBytes(at("jpeg-largest"), [&] { return makeBaselineJpeg(320, 1000, 1); });
  stencilgenImage("JPEG 320 x 1000 (the largest taken)", "jpeg-largest");
  // The most scans the loader lets through: scans x pixels up to 16 Mi.
  writeBytes(at("jpeg-scans-1m"), [&] { return makeBaselineJpeg(1024, 1024, 16); });
  tilegenImage("JPEG 1 Mi pixels, 16 baseline scans", "jpeg-scans-1m");
  writeBytes(at("jpeg-scans"), [&] { return makeBaselineJpeg(320, 1000, 52); });
  stencilgenImage("JPEG 320 x 1000, 52 baseline scans", "jpeg-scans");
  writeBytes(at("jpeg-prog"), [&] { return makeProgressiveJpeg(1024, 1024, 15); });
  tilegenImage("JPEG 1 Mi pixels, 16 progressive scans", "jpeg-prog");
  writeBytes(at("jpeg-prog-largest"), [&] { return makeProgressiveJpeg(320, 1000, 51); });
  stencilgenImage("JPEG 320 x 1000, 52 progressive scans", "jpeg-prog-largest");
  writeBytes(at("jpeg-scans-over"), [&] { return makeBaselineJpeg(1024, 1024, 256); });
  tilegenImage("JPEG 1 Mi pixels, 256 baseline scans (refused)", "jpeg-scans-over");
  writeBytes(at("jpeg-prog-flood"), [&] { return makeProgressiveJpeg(1024, 1024, 100000); });
  tilegenImage("JPEG 100000 progressive scans (refused)", "jpeg-prog-flood");
  writeBytes(at("jpeg-dht"), [&] { return makeHuffmanFloodJpeg(255); });
  tilegenImage("JPEG 255 Huffman segments of 64 KiB", "jpeg-dht");
  writeBytes(at("jpeg-dht-8m"), [&] { return makeHuffmanMarkerJpeg(size_t{8} << 20); });
  tilegenImage("JPEG 8 MiB of Huffman markers (refused)", "jpeg-dht-8m");
  writeBytes(at("jpeg-dht-cap"), [&] { return makeHuffmanMarkerJpeg(kImageCap); });
  tilegenImage("JPEG 16 MiB of Huffman markers (refused)", "jpeg-dht-cap");
  writeBytes(at("png-big"), [&] { return makeStoredPng(1024, 1024, 64); });
  tilegenImage("PNG 1 Mi pixels RGBA, stored", "png-big");
  writeBytes(at("png-chunks"), [&] { return makeStoredPng(512, 512, 1000000); });
  tilegenImage("PNG in a million IDAT chunks", "png-chunks");

  // palgen takes larger pictures than the other tools, up to its own limits.
  auto palgenImage = [&](const std::string& name, const std::string& image) {
    cases.push_back({"palgen image: " + name, "palgen", {"out.pal", image}, Feed::None, ""});
  };
  palgenImage("/dev/zero", "/dev/zero");
  palgenImage("16 MiB of zeros (at the cap)", "img-cap");
  palgenImage("BMP 2364 x 2364 x 24 bits at the cap", "bmp-cap");
  palgenImage("BMP RLE8 of 16 Mi pixels", "bmp-rle");
  writeBytes(at("jpeg-16m"), [&] { return makeBaselineJpeg(4096, 4096, 1); });
  palgenImage("JPEG 16 Mi pixels (the largest taken)", "jpeg-16m");
  writeBytes(at("jpeg-16m-scans"), [&] { return makeBaselineJpeg(4096, 4096, 4); });
  palgenImage("JPEG 16 Mi pixels, 4 baseline scans (the most)", "jpeg-16m-scans");
  writeBytes(at("jpeg-16m-scans-over"), [&] { return makeBaselineJpeg(4096, 4096, 5); });
  palgenImage("JPEG 16 Mi pixels, 5 baseline scans (refused)", "jpeg-16m-scans-over");
  writeBytes(at("jpeg-1m-prog"), [&] { return makeProgressiveJpeg(1024, 1024, 63); });
  palgenImage("JPEG 1 Mi pixels, 64 progressive scans (the most)", "jpeg-1m-prog");
  writeBytes(at("jpeg-256-prog"), [&] { return makeProgressiveJpeg(512, 512, 255); });
  palgenImage("JPEG 512 x 512, 256 progressive scans", "jpeg-256-prog");
  writeBytes(at("jpeg-over"), [&] { return makeBaselineJpeg(4097, 4096, 1); });
  palgenImage("JPEG 4097 x 4096 (refused)", "jpeg-over");
  writeBytes(at("png-16m"), [&] { return makeDeflatedPng(4096, 4096); });
  palgenImage("PNG 16 Mi pixels RGB, deflated", "png-16m");
  writeBytes(at("png-cap"), [&] { return makeStoredPng(2040, 2040, 64); });
  palgenImage("PNG 2040 x 2040 RGBA, stored (at the cap)", "png-cap");

  writeText(at("ini-keys"), [&] { return iniOfShortKeys(kSmallCap); });
  beastpackIni("64 KiB of one-letter keys", "ini-keys");
  writeText(at("ini-sections"), [&] { return iniOfSections(kSmallCap); });
  beastpackIni("64 KiB of sections", "ini-sections");
  writeText(at("ini-line"), [&] { return iniOfOneLine(kSmallCap); });
  beastpackIni("64 KiB in one line", "ini-line");
  writeSparse(at("ini-sparse"), kImageCap);
  beastpackIni("16 MiB sparse file", "ini-sparse");
  beastpackIni("/dev/zero", "/dev/zero");
  beastpackIni("endless pipe", "/dev/stdin", Feed::EndlessZeros);
  writeText(at("ini-zero-front"), [&] { return std::string("[ALTMONGRAPH]\nfront=/dev/zero\n"); });
  cases.push_back(
      {"beastpack picture: /dev/zero", "beastpack", {"out.amg", "ini-zero-front"}, Feed::None, ""});
  writeBytes(at("front-cap.bmp"), [&] { return makeBmp(2364, 2364, 24); });
  writeText(at("ini-cap-front"),
            [&] { return std::string("[ALTMONGRAPH]\nfront=" + at("front-cap.bmp") + "\n"); });
  cases.push_back({"beastpack picture: BMP at the cap",
                   "beastpack",
                   {"out.amg", "ini-cap-front"},
                   Feed::None,
                   ""});

  cases.push_back({"mask file: /dev/zero", "stencildump", {"/dev/zero", "m"}, Feed::None, ""});
  cases.push_back(
      {"mask file: endless pipe", "stencildump", {"/dev/stdin", "m"}, Feed::EndlessZeros, ""});
  cases.push_back({"skin file: /dev/zero", "schemedump", {"/dev/zero"}, Feed::None, ""});
  cases.push_back(
      {"skin file: endless pipe", "schemedump", {"/dev/stdin"}, Feed::EndlessZeros, ""});
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  std::string binDir = argc > 1 ? argv[1] : TARNWICK_BIN_DIR;
  char dirName[] = "/tmp/graphics-bench-XXXXXX";
  if (mkdtemp(dirName) == nullptr) return 1;
  std::string dir = dirName;
  signal(SIGPIPE, SIG_IGN);

  pid_t writer = fork();
  if (writer == 0) {
    benchCases(dir, true);
    _exit(0);
  }
  int writerStatus = 0;
  if (writer < 0 || waitpid(writer, &writerStatus, 0) != writer || writerStatus != 0) return 1;

  bool allWithin = true;
  std::printf("%-52s %-11s %4s %7s %7s %7s\n", "case", "tool", "exit", "cpu s", "wall s", "MiB");
  for (const BenchCase& c : benchCases(dir, false)) {
    Measure m = runOnce(binDir, dir, c);
    bool within =
        m.cpuSeconds < kMaxSeconds && m.maxKiB < kMaxKiB && m.exitCode >= 0 && m.exitCode <= 1;
    std::printf("%-52s %-11s %4d %7.3f %7.3f %7.1f%s\n", c.name.c_str(), c.tool.c_str(), m.exitCode,
                m.cpuSeconds, m.wallSeconds, m.maxKiB / 1024.0, within ? "" : "  OVER");
    allWithin = allWithin && within;
  }
  std::filesystem::remove_all(dir);
  std::printf("%s\n",
              allWithin ? "all runs within 1 s and 256 MiB" : "SOME RUNS EXCEED 1 s OR 256 MiB");
  return allWithin ? 0 : 1;
}
