// Fuzz target: our BMP reader, and both ways the tools use what it decodes:
// the colours, mapped to a 16-colour palette as the mask and picture
// generators do, and the stored palette indices, converted to a monster
// picture as beastpack does. The row-by-row decoder and the decoder of
// indices alone must agree with the whole-picture decoder on every input.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bmp_reader.h"
#include "decoded_image.h"
#include "failures.h"
#include "fuzz_target.h"
#include "index_image.h"
#include "monster_picture.h"

namespace {

constexpr uint64_t kCrossCheckPixels = uint64_t{1} << 20;

// Collects what the row-by-row decoder hands over.
class CollectRows : public BmpRowSink {
 public:
  bool begin(int32_t width, int32_t height, int) override {
    this->width = width;
    colors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000);
    return true;
  }
  void row(int32_t y, const uint32_t* row) override {
    std::copy_n(row, width, colors.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  int32_t width = 0;
  std::vector<uint32_t> colors;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  image.width = 7;
  if (!decodeBmp(data, size, image)) {
    fuzzExpect(image.width == 7 && image.colors.empty(), "a failed decode leaves the image alone");
    CollectRows rows;
    DecodedImage indicesOnly;
    fuzzExpect(!decodeBmpRows(data, size, rows) && !decodeBmpIndices(data, size, indicesOnly),
               "the row and index decoders refuse what the whole decoder refuses");
    return 0;
  }
  // Pictures up to the reader's 16 Mi pixels decode well within the time
  // limit once, but not three times under the sanitizers: the other two
  // decoders are compared on pictures of up to 1 Mi pixels.
  if (static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) <=
      kCrossCheckPixels) {
    CollectRows rows;
    fuzzExpect(decodeBmpRows(data, size, rows) && std::ranges::equal(rows.colors, image.colors),
               "the row decoder gives the same colours");
    DecodedImage indicesOnly;
    fuzzExpect(decodeBmpIndices(data, size, indicesOnly) && indicesOnly.indices == image.indices &&
                   indicesOnly.colors.empty(),
               "the index decoder gives the same indices and no colours");
  }
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  fuzzExpect(image.width > 0 && image.height > 0, "a decoded picture has pixels");
  fuzzExpect(image.colors.size() == pixels, "one colour per pixel");
  fuzzExpect(image.indices.size() == (image.bitsPerPixel <= 8 ? pixels : 0),
             "one stored index per pixel of a palettised picture, none otherwise");
  for (uint32_t color : image.colors) fuzzExpect(color <= 0xFFFFFF, "colours have 24 bits");

  IndexImage mapped;
  for (int i = 0; i < kPaletteColors; ++i)
    mapped.palette.colors[i] = makeColor(i * 16, 255 - i * 16, i * 8);
  if (mapDecodedImage(image, mapped)) {
    for (uint32_t i = 0; i < mapped.size; ++i)
      fuzzExpect(mapped.pixels.data[i] < kPaletteColors, "pixels map to palette indices");
  }

  try {
    MonsterPicture picture = convertMonsterPicture(image, static_cast<uint8_t>(size & 0x0F));
    fuzzExpect(picture.data.size() == static_cast<size_t>(picture.dataSize),
               "a monster picture holds its whole data");
  } catch (const FailNotPalPic&) {
  } catch (const FailTooLargePic&) {
  } catch (const FailLoadPic&) {
  } catch (const FailZeroBuff&) {
  }
  return 0;
}
