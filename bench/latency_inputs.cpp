// Writes the inputs of the whole-process latency benchmark (latency.sh) into
// one folder: a typical input and the largest valid input of every tool, the
// same pictures as PPM files for ImageMagick, and the sizes of the growth
// series. Everything is made here from fixed formulas, so every run of the
// benchmark measures the same bytes.
//
//   latency_inputs FOLDER VESKC
//
// VESKC is used to find the largest program the compiler's limits accept
// (tokens, names, code bits): the program of n words is grown until the
// compiler refuses it. The file names written are listed in latency.sh.
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "byte_order.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The paint program's 16 colours, red, green, blue.
constexpr uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// The picture sizes: 320 x 200 is the typical screen picture; 639 rows are the
// most a picture file holds at 320 columns, 1000 rows the most an image may
// have. The growth series take 1/8, 1/4, 1/2 of the largest.
constexpr int kWidth = 320;
constexpr int kHeights[] = {200, 80, 160, 320, 639, 125, 250, 500, 1000};

// The largest vesk source the compiler reads is 60000 characters; the /E
// benchmark source is 58 KiB of it.
constexpr size_t kPreprocessSourceBytes = 58 * 1024;

void put16(Bytes& b, uint32_t v) { appendLe16(b, v); }

void put32(Bytes& b, uint32_t v) { appendLe32(b, v); }

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "latency_inputs: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void writeText(const std::string& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

// A small deterministic generator, so the pictures never change.
uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

struct Rgb {
  uint8_t r, g, b;
};

// A typical picture of a game: a sky of 120 bands, a ground textured by a
// 16 x 16 tile of noise, a house of flat colours and a round sun, repeating
// every 200 rows. About 500 distinct colours, most pixels in runs.
Rgb sceneColor(int x, int y) {
  const int row = y % 200;
  const int sunX = x - 250, sunY = row - 40;
  if (sunX * sunX + sunY * sunY < 400) return {255, 220, 40};
  if (x >= 60 && x < 140 && row >= 90 && row < 160) {
    if (x >= 90 && x < 110 && row >= 125) return {90, 50, 20};
    if ((x >= 70 && x < 82 && row >= 100 && row < 112) ||
        (x >= 118 && x < 130 && row >= 100 && row < 112))
      return {180, 220, 250};
    return {200, 180, 140};
  }
  if (x >= 50 && x < 150 && row >= 60 && row < 90 &&
      (row - 60) > (x < 100 ? 100 - x : x - 100) - 20)
    return {160, 40, 30};
  if (row < 120)
    return {static_cast<uint8_t>(40 + row / 2), static_cast<uint8_t>(80 + row / 3), 220};
  const uint32_t noise = mix(static_cast<uint32_t>((x % 16) + 16 * (row % 16)));
  return {static_cast<uint8_t>(30 + noise % 40), static_cast<uint8_t>(100 + (noise >> 8) % 60),
          static_cast<uint8_t>(20 + (noise >> 16) % 30)};
}

// A BMP file with a 40-byte header, rows bottom first, padded to 4 bytes.
Bytes bmpFile(int width, int height, int bitsPerPixel, const Bytes& colorTable, const Bytes& rows) {
  Bytes b;
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(colorTable.size());
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + static_cast<uint32_t>(rows.size()));
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));
  put16(b, 1);
  put16(b, static_cast<uint32_t>(bitsPerPixel));
  put32(b, 0);
  put32(b, static_cast<uint32_t>(rows.size()));
  put32(b, 2835);
  put32(b, 2835);
  put32(b, static_cast<uint32_t>(colorTable.size() / 4));
  put32(b, 0);
  b.insert(b.end(), colorTable.begin(), colorTable.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

void writeScene(const std::string& folder, int height) {
  const std::string base =
      folder + "/image-" + std::to_string(kWidth) + "x" + std::to_string(height);
  const int stride = (kWidth * 3 + 3) / 4 * 4;
  Bytes rows(static_cast<size_t>(stride) * height, 0);
  std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rows.data() + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = sceneColor(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
      ppm += static_cast<char>(c.r);
      ppm += static_cast<char>(c.g);
      ppm += static_cast<char>(c.b);
    }
  }
  writeFile(base + ".bmp", bmpFile(kWidth, height, 24, {}, rows));
  writeText(base + ".ppm", ppm);
}

// An 8-bit palettised monster picture: a blob of indices 1 to 15 on index 0.
void writeBeast(const std::string& path, int width, int height, int seed) {
  Bytes table;
  for (const auto& c : kPalette) table.insert(table.end(), {c[2], c[1], c[0], 0});
  for (int i = 16; i < 256; ++i) table.insert(table.end(), {0, 0, 0, 0});
  const int stride = (width + 3) / 4 * 4;
  Bytes rows(static_cast<size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = 2 * x - width, dy = 2 * y - height;
      const bool inside =
          dx * dx * height * height + dy * dy * width * width < width * width * height * height;
      rows[static_cast<size_t>(height - 1 - y) * stride + x] =
          inside ? static_cast<uint8_t>(1 + (x / 8 + y / 8 + seed) % 15) : 0;
    }
  }
  writeFile(path, bmpFile(width, height, 8, table, rows));
}

void writeBeastSet(const std::string& folder, const std::string& name, int width, int height) {
  const char* views[] = {"front", "side", "back", "attack"};
  std::string ini = "[ALTMONGRAPH]\ntitle = " + name + "\n";
  for (int v = 0; v < 4; ++v) {
    const std::string file = "beast-" + name + "-" + views[v] + ".bmp";
    writeBeast(folder + "/" + file, width, height, v);
    ini += std::string(views[v]) + " = " + file + "\n";
  }
  ini += "colorkey = 0\n";
  for (int i = 0; i <= 10; ++i) {
    char section[8];
    std::snprintf(section, sizeof section, "[%02d]\n", i);
    ini += section;
    for (int j = 0; j < 10; ++j)
      ini += std::to_string(j) + " = " + std::to_string((i * 10 + j) % 256) + "\n";
  }
  writeText(folder + "/beast-" + name + ".ini", ini);
}

// A mask file of `count` masks of width x height bits, every bit pattern
// distinct enough that the dump writes real pictures.
void writeMasks(const std::string& path, int count, int width, int height) {
  Bytes b;
  put32(b, static_cast<uint32_t>(count));
  const uint32_t bytes = static_cast<uint32_t>(width) * height / 8;
  for (int i = 0; i < count; ++i) put32(b, 4 + 4 * count + i * (12 + bytes));
  for (int i = 0; i < count; ++i) {
    for (uint32_t f : {i % 300, i % 200, (i * 7) % 320, (i * 3) % 200}) put16(b, f);
    put16(b, static_cast<uint32_t>(width));
    put16(b, static_cast<uint32_t>(height));
    for (uint32_t k = 0; k < bytes; ++k)
      b.push_back(static_cast<uint8_t>(mix(k + 1000u * i) & 0xF0));
  }
  if (b.size() > 307200) {
    std::fprintf(stderr, "latency_inputs: mask file %s too large\n", path.c_str());
    std::exit(1);
  }
  writeFile(path, b);
}

// A skin definition file: `count` records, each with `ornaments` floor and
// as many wall ornate IDs, and one last record with the longest lists when
// `lastFull` is set.
void writeSkins(const std::string& path, int count, int ornaments, bool lastFull) {
  std::vector<Bytes> records;
  for (int i = 0; i < count; ++i) {
    const int n = lastFull && i == count - 1 ? 255 : ornaments;
    Bytes r;
    for (int k = 0; k < 9; ++k) put16(r, static_cast<uint32_t>(i * 9 + k));
    put16(r, static_cast<uint32_t>(n));
    for (int k = 0; k < n; ++k) put16(r, static_cast<uint32_t>(k + i));
    put16(r, static_cast<uint32_t>(n));
    for (int k = 0; k < n; ++k) put16(r, static_cast<uint32_t>(1000 + k + i));
    records.push_back(r);
  }
  Bytes b;
  put16(b, static_cast<uint32_t>(count));
  uint32_t at = 2 + 2 * static_cast<uint32_t>(count);
  for (const Bytes& r : records) {
    put16(b, at);
    at += static_cast<uint32_t>(r.size());
  }
  if (at > 65535) {
    std::fprintf(stderr, "latency_inputs: skin file %s too large\n", path.c_str());
    std::exit(1);
  }
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  writeFile(path, b);
}

// One word of the benchmark program: a comment of about `commentBytes`
// characters, parameters, a local, arithmetic, a condition and a call of the
// word before it.
std::string veskWord(int k, size_t commentBytes) {
  const std::string name = "w" + std::to_string(k);
  const std::string callee = k == 0 ? "show" : "w" + std::to_string(k - 1);
  std::string comment;
  while (comment.size() + 72 <= commentBytes)
    comment += "// " + name + " scales its input, keeps it below the limit and passes it on.\n";
  return comment + "// word " + std::to_string(k) +
         ": scales its input and passes it on\n"
         "int " +
         name +
         "(I a, I b, R r) {\n"
         "  int t;\n"
         "  t = a * SCALE + b;\n"
         "  if (t > LIMIT) { t = t - b; } else { t = t + 1; }\n"
         "  r = " +
         callee +
         "(t, b);\n"
         "}\n";
}

// A program of `words` words behind a few macros: what the compiler reads in
// a typical build step. Each word has a comment of `commentBytes`.
std::string veskProgram(int words, size_t commentBytes = 0) {
  std::string s =
      "// The benchmark program.\n#define SCALE 3\n#define LIMIT (SCALE * 10)\n"
      "extern int show(I x, I y, R r);\n";
  for (int k = 0; k < words; ++k) s += veskWord(k, commentBytes);
  return s;
}

// A source for the preprocessor alone: macros with parameters, conditions
// and comments, the kind of text a large header-heavy source holds, cut at a
// line end before `bytes`.
std::string preprocessorSource(size_t bytes) {
  std::string s =
      "#define SCALE 3\n#define TWICE(x) ((x) + (x))\n#define MIX(a, b) (TWICE(a) * SCALE - (b))\n"
      "#define DEBUG 0\n";
  std::string out;
  for (int k = 0;; ++k) {
    std::string part =
        "/* block " + std::to_string(k) +
        ": a word and its checks */\n"
        "#if DEBUG\nvoid trace" +
        std::to_string(k) +
        "(I a) { show(a); }\n#else\n"
        "int v" +
        std::to_string(k) + "(I a, I b, R r) { r = MIX(a, b) + TWICE(" + std::to_string(k) +
        "); }\n#endif\n"
        "// a line comment that the preprocessor drops, as long as most comments are\n";
    if (s.size() + part.size() > bytes) break;
    s += part;
  }
  return s;
}

// True when veskc compiles `source` (written to `path`) without an error.
bool compiles(const std::string& veskc, const std::string& path, const std::string& source) {
  writeText(path, source);
  const std::string command = "'" + veskc + "' '" + path + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: latency_inputs FOLDER VESKC\n");
    return 1;
  }
  const std::string folder = argv[1];
  const std::string veskc = argv[2];

  Bytes pal = {'R', 'I', 'F', 'F'};
  put32(pal, 4 + 8 + 4 + 64);
  pal.insert(pal.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
  put32(pal, 4 + 64);
  put16(pal, 0x0300);
  put16(pal, 16);
  std::string ppm = "P6\n16 1\n255\n";
  for (const auto& c : kPalette) {
    pal.insert(pal.end(), {c[0], c[1], c[2], 0});
    ppm.append({static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])});
  }
  writeFile(folder + "/palette.pal", pal);
  writeText(folder + "/palette.ppm", ppm);

  for (int height : kHeights) writeScene(folder, height);

  writeBeastSet(folder, "typical", 64, 64);
  writeBeastSet(folder, "largest", 496, 255);

  writeMasks(folder + "/masks-typical.bin", 1, 320, 200);
  // Six masks of the largest image leave room for a seventh.
  writeMasks(folder + "/masks-add-largest.bin", 6, 320, 1000);
  // The most masks, filling the file buffer.
  writeMasks(folder + "/masks-largest.bin", 255, 96, 99);

  writeSkins(folder + "/skins-typical.bin", 8, 4, false);
  // 254 records leave room for one more with the longest lists.
  writeSkins(folder + "/skins-add-largest.bin", 254, 57, false);
  writeSkins(folder + "/skins-largest.bin", 255, 57, true);

  writeText(folder + "/program-typical.vsk", veskProgram(3));
  int words = 1;
  while (compiles(veskc, folder + "/program-probe.vsk", veskProgram(words + 1))) ++words;
  std::remove((folder + "/program-probe.vsk").c_str());
  // The most words, each with a comment, so that the source also fills most
  // of the characters the compiler reads.
  const size_t commentBytes =
      (kPreprocessSourceBytes - veskProgram(words).size()) / static_cast<size_t>(words);
  if (!compiles(veskc, folder + "/program-largest.vsk", veskProgram(words, commentBytes))) {
    std::fprintf(stderr, "latency_inputs: no program compiles\n");
    return 1;
  }
  for (int part : {8, 4, 2}) {
    writeText(folder + "/program-largest-1of" + std::to_string(part) + ".vsk",
              veskProgram(std::max(1, words / part), commentBytes));
    writeText(folder + "/source-58k-1of" + std::to_string(part) + ".vsk",
              preprocessorSource(kPreprocessSourceBytes / part));
  }
  writeText(folder + "/source-58k.vsk", preprocessorSource(kPreprocessSourceBytes));
  return 0;
}
