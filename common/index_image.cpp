/*
 * Turns an image file into palette indices. The file is read once into memory. A BMP is decoded
 * row by row straight into the index image through IndexRows; any other format is decoded whole,
 * then mapped by mapWithAccount. Both paths apply the same size and depth limits and map colours
 * through a ColorCache over an octree of image.palette, so the palette must be set before loading.
 * In a verbose run, every pixel is counted into a MappingAccount. A refusal is noted as the
 * reason, together with the file's path.
 */
#include "index_image.h"

#include <memory>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "color_cache.h"
#include "color_octree.h"
#include "decoded_image.h"
#include "image_loader.h"
#include "image_signature.h"
#include "input_file.h"
#include "mapping_account.h"
#include "run_reason.h"
#include "tool_options.h"

bool IndexImage::allocate(int32_t newWidth, int32_t newHeight) {
  // The count is taken in 64 bits, so 70000 x 70000 (4.9e9) is refused rather than wrapping.
  int64_t count = static_cast<int64_t>(newWidth) * newHeight;
  if (count <= 0 || count > UINT32_MAX) return false;
  if (!pixels.resize(static_cast<uint32_t>(count))) return false;
  // The fields change only after a successful resize, so a failure leaves the old dimensions.
  size = static_cast<uint32_t>(count);
  width = newWidth;
  height = newHeight;
  return true;
}

namespace {

// Why the decoded bitmap is refused: the size limits and the accepted depths;
// "" when it is accepted.
std::string refusalOf(int32_t width, int32_t height, int bitsPerPixel) {
  // Size is checked before depth, so an oversized image is refused for its size whatever its
  // depth.
  if (width > kMaxImageWidth || height > kMaxImageHeight)
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of " +
           std::to_string(kMaxImageWidth) + " x " + std::to_string(kMaxImageHeight);
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32: return "";
    default: return std::to_string(bitsPerPixel) + " bits per pixel, not 1, 4, 8, 24 or 32";
  }
}

// The account of a verbose run, or null.
std::unique_ptr<MappingAccount> accountIfVerbose() {
  return verboseRun() ? std::make_unique<MappingAccount>() : nullptr;
}

ColorOctree paletteTree(const Palette& palette) {
  ColorOctree tree;
  for (int i = 0; i < kPaletteColors; ++i)
    tree.insertColor(palette.colors[i], static_cast<uint8_t>(i));
  return tree;
}

// Maps the rows of a BMP file into the image as they are decoded, so that no
// colour per pixel is ever held.
class IndexRows : public BmpRowSink {
 public:
  // Members initialise in declaration order, so tree_ exists before cache_ binds a reference to
  // it.
  explicit IndexRows(IndexImage& image)
      : image_(image), tree_(paletteTree(image.palette)), cache_(tree_) {}

  bool begin(int32_t width, int32_t height, int bitsPerPixel) override {
    refusal_ = refusalOf(width, height, bitsPerPixel);
    // Allocation is tried only after the limits pass; if it fails, the refusal is "out of memory".
    if (refusal_.empty() && !image_.allocate(width, height)) refusal_ = "out of memory";
    accepted_ = refusal_.empty();
    return accepted_;
  }

  void row(int32_t y, const uint32_t* colors) override {
    const size_t width = static_cast<size_t>(image_.width);
    // Row y starts at y * width, computed in size_t.
    uint8_t* pixels = image_.pixels.data + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) pixels[x] = cache_.lookupColor(colors[x]);
    // Counting is a second pass that pairs each original colour with its chosen index and
    // position.
    if (account_)
      for (size_t x = 0; x < width; ++x)
        countPixel(*account_, image_.palette, colors[x], pixels[x], static_cast<int32_t>(x), y);
  }

  bool accepted() const { return accepted_; }
  const std::string& refusal() const { return refusal_; }
  const MappingAccount* account() const { return account_.get(); }

 private:
  IndexImage& image_;
  ColorOctree tree_;
  ColorCache cache_;
  bool accepted_ = false;
  std::string refusal_;
  // Null unless verboseRun() is true, so counting costs nothing in a quiet run.
  std::unique_ptr<MappingAccount> account_ = accountIfVerbose();
};

// A line of the verbose account about the image at `path`.
void noteImageAccount(const std::string& path, const IndexImage& image,
                      const MappingAccount* account) {
  if (account != nullptr) noteAccount(path + ": " + describeMapping(*account, image.width, image.height));
}

}  // namespace

namespace {

// mapDecodedImage, with the reason of a refusal in `refusal` and the account
// of a verbose run in `account` (when not null).
bool mapWithAccount(const DecodedImage& decoded, IndexImage& image, std::string& refusal,
                    MappingAccount* account) {
  refusal = refusalOf(decoded.width, decoded.height, decoded.bitsPerPixel);
  if (!refusal.empty()) return false;
  if (!image.allocate(decoded.width, decoded.height)) {
    refusal = "out of memory";
    return false;
  }
  // The decoded colours must number exactly width * height for the flat loop below.
  if (decoded.colors.size() != image.size) return false;

  ColorOctree tree = paletteTree(image.palette);
  ColorCache cache(tree);
  const uint32_t* colors = decoded.colors.data();
  uint8_t* pixels = image.pixels.data;
  for (uint32_t i = 0; i < image.size; ++i) pixels[i] = cache.lookupColor(colors[i]);
  if (account != nullptr)
    for (uint32_t i = 0; i < image.size; ++i)
      countPixel(*account, image.palette, colors[i], pixels[i],
                 static_cast<int32_t>(i % static_cast<uint32_t>(image.width)),
                 static_cast<int32_t>(i / static_cast<uint32_t>(image.width)));
  return true;
}

}  // namespace

bool mapDecodedImage(const DecodedImage& decoded, IndexImage& image) {
  std::string refusal;
  // Maps without reporting a reason or counting pixels.
  return mapWithAccount(decoded, image, refusal, nullptr);
}

bool loadIndexImage(const std::string& path, IndexImage& image) {
  // Read once: a pipe or FIFO gives its bytes only once, to both decoders.
  BulkBytes bytes;
  if (readInputFileNoted(path, kMaxImageFileBytes, bytes) != InputRead::Ok) return false;
  IndexRows rows(image);
  // When the BMP row decoder succeeds, the sink's own decision decides; a refused header becomes
  // the noted reason.
  if (decodeBmpRows(bytes.data(), bytes.size(), rows)) {
    if (!rows.accepted()) {
      noteReason(path, rows.refusal());
      return false;
    }
    noteImageAccount(path, image, rows.account());
    return true;
  }
  const bool looksLikeBmp = imageSignatureOf(bytes.data(), bytes.size()) == ImageSignature::Bmp;
  // The BMP reason is taken before the general decoder runs. It is reported only when the bytes
  // carry a BMP signature; otherwise the general decoder's reason is used.
  const std::string bmpReason = bmpFailureReason();
  DecodedImage decoded;
  if (!decodeImage(bytes.data(), bytes.size(), decoded)) {
    noteReason(path, looksLikeBmp ? "BMP reader: " + bmpReason : imageFailureReason());
    return false;
  }
  // A fresh account, since the one inside rows may hold counts from the failed row decode.
  std::unique_ptr<MappingAccount> account = accountIfVerbose();
  std::string refusal;
  if (!mapWithAccount(decoded, image, refusal, account.get())) {
    noteReason(path, refusal);
    return false;
  }
  noteImageAccount(path, image, account.get());
  return true;
}
