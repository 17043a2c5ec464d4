// The BMP reader on the public BMP test suite, when it lies beside the
// project. Each file has its expected outcome: decoded to a reference picture
// (a PPM, top row first) exactly or within a tolerance, decoded without a
// trustworthy reference, or refused. The reference is the one that matches the
// suite author's picture for that file: Pillow's decode in reference/, or
// ImageMagick's in reference-imagemagick/ where Pillow is wrong or fails. A
// few files are compared with the reference of a sibling file that stores the
// same picture another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bmp_reader.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTestData = TARNWICK_TESTDATA_DIR;

enum class Outcome { Matches, Decodes, Refused };

struct SuiteFile {
  const char* name;  // under bmpsuite/, without ".bmp"
  Outcome outcome;
  const char* reference;  // under the test data folder, for Matches
  int tolerance;          // largest channel difference allowed
};

// 16-bit channels: Pillow's references floor v * 255 / 31, this reader
// rounds, so they differ by at most 1.
const SuiteFile kSuite[] = {
    {"g/pal1", Outcome::Matches, "reference/g/pal1.ppm", 0},
    {"g/pal1bg", Outcome::Matches, "reference/g/pal1bg.ppm", 0},
    {"g/pal1wb", Outcome::Matches, "reference/g/pal1wb.ppm", 0},
    {"g/pal4", Outcome::Matches, "reference/g/pal4.ppm", 0},
    {"g/pal4gs", Outcome::Matches, "reference/g/pal4gs.ppm", 0},
    {"g/pal4rle", Outcome::Matches, "reference-imagemagick/g/pal4rle.ppm", 0},
    {"g/pal8-0", Outcome::Matches, "reference/g/pal8-0.ppm", 0},
    {"g/pal8", Outcome::Matches, "reference/g/pal8.ppm", 0},
    {"g/pal8gs", Outcome::Matches, "reference/g/pal8gs.ppm", 0},
    {"g/pal8nonsquare", Outcome::Matches, "reference/g/pal8nonsquare.ppm", 0},
    {"g/pal8os2", Outcome::Matches, "reference/g/pal8os2.ppm", 0},
    {"g/pal8rle", Outcome::Matches, "reference/g/pal8rle.ppm", 0},
    {"g/pal8topdown", Outcome::Matches, "reference/g/pal8topdown.ppm", 0},
    {"g/pal8v4", Outcome::Matches, "reference/g/pal8v4.ppm", 0},
    {"g/pal8v5", Outcome::Matches, "reference/g/pal8v5.ppm", 0},
    {"g/pal8w124", Outcome::Matches, "reference/g/pal8w124.ppm", 0},
    {"g/pal8w125", Outcome::Matches, "reference/g/pal8w125.ppm", 0},
    {"g/pal8w126", Outcome::Matches, "reference/g/pal8w126.ppm", 0},
    {"g/rgb16-565", Outcome::Matches, "reference/g/rgb16-565.ppm", 1},
    {"g/rgb16-565pal", Outcome::Matches, "reference/g/rgb16-565pal.ppm", 1},
    {"g/rgb16", Outcome::Matches, "reference/g/rgb16.ppm", 1},
    {"g/rgb16bfdef", Outcome::Matches, "reference/g/rgb16bfdef.ppm", 1},
    {"g/rgb24", Outcome::Matches, "reference/g/rgb24.ppm", 0},
    {"g/rgb24pal", Outcome::Matches, "reference/g/rgb24pal.ppm", 0},
    {"g/rgb32", Outcome::Matches, "reference/g/rgb32.ppm", 0},
    {"g/rgb32bf", Outcome::Matches, "reference-imagemagick/g/rgb32bf.ppm", 0},
    {"g/rgb32bfdef", Outcome::Matches, "reference/g/rgb32bfdef.ppm", 0},

    {"q/pal1huffmsb", Outcome::Refused, nullptr, 0},  // OS/2 Huffman 1D
    {"q/pal1p1", Outcome::Matches, "reference/q/pal1p1.ppm", 0},
    {"q/pal2", Outcome::Refused, nullptr, 0},  // 2 bits per pixel
    {"q/pal2color", Outcome::Refused, nullptr, 0},
    {"q/pal4rlecut", Outcome::Matches, "reference-imagemagick/q/pal4rlecut.ppm", 0},
    {"q/pal4rletrns", Outcome::Matches, "reference-imagemagick/q/pal4rletrns.ppm", 0},
    {"q/pal8offs", Outcome::Matches, "reference/q/pal8offs.ppm", 0},
    {"q/pal8os2-hs", Outcome::Matches, "reference/q/pal8os2-hs.ppm", 0},
    {"q/pal8os2-sz", Outcome::Matches, "reference/q/pal8os2-sz.ppm", 0},
    {"q/pal8os2sp", Outcome::Matches, "reference/q/pal8os2sp.ppm", 0},
    {"q/pal8os2v2-16", Outcome::Matches, "reference-imagemagick/q/pal8os2v2-16.ppm", 0},
    {"q/pal8os2v2-40sz", Outcome::Matches, "reference/q/pal8os2v2-40sz.ppm", 0},
    {"q/pal8os2v2-sz", Outcome::Matches, "reference/q/pal8os2v2-sz.ppm", 0},
    {"q/pal8os2v2", Outcome::Matches, "reference/q/pal8os2v2.ppm", 0},
    // 300 colour table entries, of which an 8-bit file uses the first 256.
    {"q/pal8oversizepal", Outcome::Matches, "reference/g/pal8.ppm", 0},
    {"q/pal8rlecut", Outcome::Matches, "reference-imagemagick/q/pal8rlecut.ppm", 0},
    {"q/pal8rletrns", Outcome::Matches, "reference-imagemagick/q/pal8rletrns.ppm", 0},
    {"q/rgb16-231", Outcome::Decodes, nullptr, 0},
    {"q/rgb16-3103", Outcome::Decodes, nullptr, 0},
    {"q/rgb16faketrns", Outcome::Matches, "reference/q/rgb16faketrns.ppm", 1},
    {"q/rgb24jpeg", Outcome::Refused, nullptr, 0},  // JPEG inside
    {"q/rgb24largepal", Outcome::Matches, "reference/q/rgb24largepal.ppm", 0},
    {"q/rgb24lprof", Outcome::Matches, "reference/q/rgb24lprof.ppm", 0},
    {"q/rgb24png", Outcome::Refused, nullptr, 0},    // PNG inside
    {"q/rgb24rle24", Outcome::Refused, nullptr, 0},  // OS/2 RLE24
    // The 24-bit picture with 11-11-10 and 7-18-7 bit channels.
    {"q/rgb32-111110", Outcome::Matches, "reference/g/rgb24.ppm", 1},
    {"q/rgb32-7187", Outcome::Matches, "reference/g/rgb24.ppm", 1},
    {"q/rgb32-xbgr", Outcome::Matches, "reference/q/rgb32-xbgr.ppm", 0},
    {"q/rgb32fakealpha", Outcome::Matches, "reference/q/rgb32fakealpha.ppm", 0},
    {"q/rgb32h52", Outcome::Matches, "reference-imagemagick/q/rgb32h52.ppm", 0},
    {"q/rgba16-1924", Outcome::Decodes, nullptr, 0},
    {"q/rgba16-4444", Outcome::Decodes, nullptr, 0},
    {"q/rgba16-5551", Outcome::Matches, "reference/q/rgba16-5551.ppm", 1},
    {"q/rgba32-1", Outcome::Matches, "reference/q/rgba32-1.ppm", 0},
    // The picture of rgba32-1 with other masks; with 6-17-5 bits the 5-bit
    // blue channel is off by up to 4.
    {"q/rgba32-1010102", Outcome::Matches, "reference/q/rgba32-1.ppm", 0},
    {"q/rgba32-2", Outcome::Matches, "reference-imagemagick/q/rgba32-2.ppm", 0},
    {"q/rgba32-61754", Outcome::Matches, "reference/q/rgba32-1.ppm", 4},
    {"q/rgba32-81284", Outcome::Matches, "reference/q/rgba32-1.ppm", 0},
    {"q/rgba32abf", Outcome::Matches, "reference/q/rgba32-1.ppm", 0},
    {"q/rgba32h56", Outcome::Matches, "reference-imagemagick/q/rgba32h56.ppm", 0},
    {"q/rgba64", Outcome::Refused, nullptr, 0},

    {"b/badbitcount", Outcome::Refused, nullptr, 0},
    {"b/badbitssize", Outcome::Matches, "reference/b/badbitssize.ppm", 0},
    {"b/baddens1", Outcome::Matches, "reference/b/baddens1.ppm", 0},
    {"b/baddens2", Outcome::Matches, "reference/b/baddens2.ppm", 0},
    {"b/badfilesize", Outcome::Matches, "reference/b/badfilesize.ppm", 0},
    {"b/badheadersize", Outcome::Refused, nullptr, 0},
    // A colour count of 305402420: the table is cut to what lies before the pixels.
    {"b/badpalettesize", Outcome::Matches, "reference/g/pal8.ppm", 0},
    {"b/badplanes", Outcome::Matches, "reference/b/badplanes.ppm", 0},
    {"b/badrle", Outcome::Decodes, nullptr, 0},
    {"b/badrle4", Outcome::Decodes, nullptr, 0},
    {"b/badrle4bis", Outcome::Decodes, nullptr, 0},
    {"b/badrle4ter", Outcome::Decodes, nullptr, 0},
    {"b/badrlebis", Outcome::Decodes, nullptr, 0},
    {"b/badrleter", Outcome::Decodes, nullptr, 0},
    {"b/badwidth", Outcome::Refused, nullptr, 0},
    {"b/pal8badindex", Outcome::Decodes, nullptr, 0},
    {"b/reallybig", Outcome::Refused, nullptr, 0},
    {"b/rgb16-880", Outcome::Matches, "reference-imagemagick/b/rgb16-880.ppm", 0},
    {"b/rletopdown", Outcome::Refused, nullptr, 0},
    {"b/shortfile", Outcome::Refused, nullptr, 0},

    {"x/ba-bm", Outcome::Refused, nullptr, 0},  // an OS/2 bitmap array, "BA"
};

bool suitePresent() { return fs::is_directory(kTestData / "bmpsuite"); }

#define SKIP_WITHOUT_SUITE() \
  if (!suitePresent()) GTEST_SKIP() << "no BMP suite at " << kTestData.string()

struct Ppm {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

bool readPpm(const fs::path& path, Ppm& ppm) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> ppm.width >> ppm.height >> maxValue) || magic != "P6" || maxValue != 255)
    return false;
  in.get();
  ppm.rgb.resize(static_cast<size_t>(ppm.width) * static_cast<size_t>(ppm.height) * 3);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(ppm.rgb.data()),
                                   static_cast<std::streamsize>(ppm.rgb.size())));
}

class BmpSuite : public testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, GivesTheExpectedOutcome) {
  SKIP_WITHOUT_SUITE();
  const SuiteFile& file = GetParam();
  DecodedImage image;
  const BmpStatus status =
      loadBmpFile((kTestData / "bmpsuite" / file.name).string() + ".bmp", image);
  if (file.outcome == Outcome::Refused) {
    EXPECT_EQ(status, BmpStatus::Invalid);
    return;
  }
  ASSERT_EQ(status, BmpStatus::Ok);
  ASSERT_EQ(image.colors.size(),
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  if (file.outcome == Outcome::Decodes) return;

  Ppm reference;
  ASSERT_TRUE(readPpm(kTestData / file.reference, reference)) << file.reference;
  ASSERT_EQ(image.width, reference.width);
  ASSERT_EQ(image.height, reference.height);
  int worst = 0;
  size_t differing = 0;
  for (size_t i = 0; i < image.colors.size(); ++i) {
    int difference = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int got = static_cast<int>((image.colors[i] >> (8 * channel)) & 0xFF);
      difference = std::max(difference, std::abs(got - reference.rgb[3 * i + channel]));
    }
    worst = std::max(worst, difference);
    if (difference > file.tolerance) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "largest channel difference " << worst;
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpSuite, testing::ValuesIn(kSuite),
                         [](const testing::TestParamInfo<SuiteFile>& info) {
                           std::string name = info.param.name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

TEST(BmpSuiteFiles, EveryFileOfTheSuiteHasAnExpectedOutcome) {
  SKIP_WITHOUT_SUITE();
  std::set<std::string> listed;
  for (const SuiteFile& file : kSuite) listed.insert(file.name);
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kTestData / "bmpsuite")) {
    if (entry.path().extension() != ".bmp") continue;
    fs::path relative = fs::relative(entry.path(), kTestData / "bmpsuite").replace_extension();
    found.insert(relative.generic_string());
  }
  EXPECT_EQ(found, listed);
}

std::vector<uint8_t> indicesOf(const std::string& name) {
  DecodedImage image;
  EXPECT_EQ(loadBmpFile((kTestData / "bmpsuite" / name).string() + ".bmp", image), BmpStatus::Ok)
      << name;
  return std::vector<uint8_t>(image.indices.begin(), image.indices.end());
}

// The stored palette indices, not just the colours: files that store one
// picture with the same colour table in other ways give the same indices.
TEST(BmpSuiteIndices, OnePictureStoredInOtherWaysGivesTheSameIndices) {
  SKIP_WITHOUT_SUITE();
  const std::map<std::string, std::vector<std::string>> same = {
      {"g/pal4", {"g/pal4rle"}},
      {"g/pal8",
       {"g/pal8rle", "g/pal8topdown", "g/pal8os2", "g/pal8v4", "g/pal8v5", "q/pal8os2v2",
        "q/pal8os2v2-16", "q/pal8offs", "q/pal8oversizepal"}},
  };
  for (const auto& [original, others] : same) {
    const std::vector<uint8_t> expected = indicesOf(original);
    ASSERT_FALSE(expected.empty());
    for (const std::string& other : others) EXPECT_EQ(indicesOf(other), expected) << other;
  }
}

}  // namespace
