// The general image loader's refusals: a file cut anywhere is refused for the
// format its signature names, never with the words another format's test
// left behind; and the caller's limits (pixels, JPEG scans times pixels, the
// decoder's memory) each refuse with a reason that names the limit.
#include "image_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "image_signature.h"
#include "image_writers.h"

namespace {

// Limits of a caller of our own, so that each can be met with a small file.
DecodeLimits testLimits(int64_t maxPixels, int64_t maxScanPixels, size_t budget) {
  return {maxPixels, maxScanPixels, budget, "the test's"};
}

Bytes withSize(Bytes png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {  // IHDR's width and height, big-endian, at 16
    png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

}  // namespace

TEST(ImageLoader, CutFilesAreRefusedForTheFormatTheirSignatureNames) {
  const std::pair<const char*, Bytes> files[] = {
      {"JPEG", makeFlatJpeg(40, 24, true)},
      {"JPEG", makeFlatJpeg(8, 8, false)},
      {"PNG", makePng(patternImage(20, 6), PngKind::Rgb)},
      {"PNG", makePng(patternImage(20, 6), PngKind::Palette, true)},
      {"GIF", makeGif(patternImage(20, 6))},
  };
  const std::string others[] = {"JPEG", "PNG", "GIF", "BMP", "PSD", "PIC", "PNM", "HDR", "TGA"};
  for (const auto& [format, file] : files) {
    DecodedImage image;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), image)) << format;
    EXPECT_EQ(imageFailureReason(), "");
    int refused = 0;
    for (size_t size = 4; size < file.size(); ++size) {
      ASSERT_EQ(imageSignatureName(imageSignatureOf(file.data(), size)), format);
      if (decodeImage(file.data(), size, image)) continue;
      ++refused;
      const std::string reason = imageFailureReason();
      EXPECT_TRUE(reason.starts_with(std::string(format) + " decoder: ")) << size << ": " << reason;
      for (const std::string& other : others) {
        if (other == format) continue;
        EXPECT_EQ(reason.find(other), std::string::npos) << size << ": " << reason;
      }
    }
    EXPECT_GT(refused, 0) << format;
  }
  // A file no format's signature names keeps the loader's general reason.
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  DecodedImage image;
  EXPECT_FALSE(decodeImage(text.data(), text.size(), image));
  EXPECT_EQ(imageFailureReason(), "not a BMP, JPEG, PNG or GIF file, or damaged");
}

TEST(ImageLoader, EachLimitRefusesWithAReasonThatNamesIt) {
  DecodedImage image;
  // Pixels: the tools' limit, then a caller's own.
  const Bytes png = makePng(patternImage(16, 16), PngKind::Rgb);
  const Bytes huge = withSize(png, 4097, 4096);
  EXPECT_FALSE(decodeImage(huge.data(), huge.size(), image));
  EXPECT_EQ(imageFailureReason(), "4097 x 4096 pixels, over the decoder's limit of 1048576 pixels");
  const DecodeLimits large = testLimits(int64_t{1} << 24, int64_t{1} << 30, size_t{1} << 20);
  EXPECT_FALSE(decodeImage(huge.data(), huge.size(), image, large));
  EXPECT_EQ(imageFailureReason(), "4097 x 4096 pixels, over the test's limit of 16777216 pixels");
  const Bytes withinPixels = withSize(png, 4096, 4096);  // taken, then found cut short
  EXPECT_FALSE(decodeImage(withinPixels.data(), withinPixels.size(), image, large));
  EXPECT_TRUE(imageFailureReason().starts_with("PNG decoder: ")) << imageFailureReason();

  // JPEG scans: every FF DA pair counts, so four more after the picture.
  Bytes jpeg = makeFlatJpeg(64, 64, true);
  const DecodeLimits fourScans = testLimits(1 << 20, 4 * 64 * 64, kDecoderMemoryBudget);
  ASSERT_TRUE(decodeImage(jpeg.data(), jpeg.size(), image, fourScans));
  for (int i = 0; i < 4; ++i) jpeg.insert(jpeg.end(), {0xFF, 0xDA});
  EXPECT_FALSE(decodeImage(jpeg.data(), jpeg.size(), image, fourScans));
  EXPECT_EQ(imageFailureReason(),
            "5 JPEG scans of 64 x 64 pixels, over the test's limit of 16384 scanned pixels");

  // The decoder's memory: a picture of 1 MiB of RGBA within a budget of 1 MiB.
  const Bytes big = makePng(patternImage(512, 512), PngKind::Rgb);
  EXPECT_FALSE(
      decodeImage(big.data(), big.size(), image, testLimits(1 << 20, 1 << 24, size_t{1} << 20)));
  EXPECT_EQ(imageFailureReason(), "PNG decoder: needs more memory than the test's 1 MiB");
  ASSERT_TRUE(decodeImage(big.data(), big.size(), image));  // the budget is set anew each time
  EXPECT_EQ(image.width, 512);
}

TEST(ImageLoader, DecodePictureTakesBmpFilesToOurReader) {
  DecodedImage image;
  const Bytes png = makePng(patternImage(5, 3), PngKind::Rgb);
  ASSERT_TRUE(decodePicture(png.data(), png.size(), image));
  EXPECT_EQ(image.bitsPerPixel, 32);
  BmpSpec spec;
  spec.pixels = {rgb(1, 2, 3)};
  const Bytes bmp = makeBmp(spec);
  ASSERT_TRUE(decodePicture(bmp.data(), bmp.size(), image));
  EXPECT_EQ(image.bitsPerPixel, 24);
  EXPECT_EQ(imageFailureReason(), "");
  const Bytes notBmp = {'B', 'M', 1, 2, 3};
  EXPECT_FALSE(decodePicture(notBmp.data(), notBmp.size(), image));
  EXPECT_TRUE(imageFailureReason().starts_with("BMP reader: ")) << imageFailureReason();
}
