// The decoder guard's marker counts: a JPEG file may carry 256 Huffman-table
// markers (FF C4) and 256 scan markers (FF DA), not one more; other files are
// not counted.
#include "decoder_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A JPEG start followed by `count` pairs FF `marker`, each before a segment
// length of 2 (an empty segment).
std::vector<uint8_t> markers(uint8_t marker, size_t count, bool jpeg = true) {
  std::vector<uint8_t> bytes = {jpeg ? uint8_t{0xFF} : uint8_t{'P'},
                                jpeg ? uint8_t{0xD8} : uint8_t{'6'}};
  for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), {0xFF, marker, 0, 2});
  return bytes;
}

TEST(DecoderGuard, CountsHuffmanAndScanMarkersOfJpegFiles) {
  for (uint8_t marker : {uint8_t{0xC4}, uint8_t{0xDA}}) {
    std::vector<uint8_t> most = markers(marker, 256), tooMany = markers(marker, 257);
    EXPECT_TRUE(decoderMaySee(most.data(), most.size())) << int{marker};
    EXPECT_FALSE(decoderMaySee(tooMany.data(), tooMany.size())) << int{marker};
    std::vector<uint8_t> other = markers(marker, 1000, false);
    EXPECT_TRUE(decoderMaySee(other.data(), other.size())) << "not a JPEG file";
  }
  std::vector<uint8_t> scans = markers(0xDA, 300);
  EXPECT_EQ(jpegScanMarkers(scans.data(), scans.size()), 300u);
  std::vector<uint8_t> other = markers(0xDA, 300, false);
  EXPECT_EQ(jpegScanMarkers(other.data(), other.size()), 0u);
}

}  // namespace
