// Whole steps of a picture tool on a 320 x 200 picture: loading a 24-bit BMP
// file into palette indices (the file mapped and mapped row by row), mapping
// an already decoded picture, the planar encoding of a picture file and its
// decoding back into indices as the exposers write them out, and the packing
// of mask bits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bitmap4.h"
#include "byte_buffer.h"
#include "decoded_image.h"
#include "index_grid.h"
#include "index_image.h"
#include "mask_generator.h"
#include "picture_file.h"
#include "scene.h"

namespace {

IndexImage sceneImage() {
  IndexImage image;
  image.palette = paintPalette();
  DecodedImage decoded;
  decoded.width = 320;
  decoded.height = 200;
  decoded.bitsPerPixel = 24;
  const std::vector<uint32_t> scene = sceneColors(320, 200);
  decoded.colors.assign(scene.begin(), scene.end());
  mapDecodedImage(decoded, image);
  return image;
}

void BM_LoadIndexImage(benchmark::State& state) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "tarnwick_microbench_scene.bmp";
  const std::vector<uint8_t> bmp = sceneBmp(320, 200);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  for (auto _ : state) {
    IndexImage image;
    image.palette = paintPalette();
    benchmark::DoNotOptimize(loadIndexImage(path.string(), image));
  }
  std::filesystem::remove(path);
}

void BM_MapDecodedImage(benchmark::State& state) {
  DecodedImage decoded;
  decoded.width = 320;
  decoded.height = 200;
  decoded.bitsPerPixel = 24;
  const std::vector<uint32_t> scene = sceneColors(320, 200);
  decoded.colors.assign(scene.begin(), scene.end());
  for (auto _ : state) {
    IndexImage image;
    image.palette = paintPalette();
    benchmark::DoNotOptimize(mapDecodedImage(decoded, image));
  }
}

void BM_EncodePicture(benchmark::State& state) {
  const IndexImage image = sceneImage();
  static uint8_t buffer[kPictureFileBufferSize];
  for (auto _ : state) {
    ByteBuffer out = makeByteBuffer(buffer, kPictureFileBufferSize);
    benchmark::DoNotOptimize(encodePicture(image, 0, out));
  }
}

// The exposers' path: planar rows back into indices, then a 4-bit bitmap.
void BM_DecodeToBitmap4(benchmark::State& state) {
  const IndexImage image = sceneImage();
  static uint8_t buffer[kPictureFileBufferSize];
  ByteBuffer out = makeByteBuffer(buffer, kPictureFileBufferSize);
  encodePicture(image, 0, out);
  const uint8_t* rows = buffer + 4;  // after the stored width
  const ColorTable colors{};
  for (auto _ : state) {
    IndexGrid grid = decodePlanarRows(rows, 320, 200);
    benchmark::DoNotOptimize(buildBitmap4(grid, colors));
  }
}

void BM_PackMaskBits(benchmark::State& state) {
  const IndexImage image = sceneImage();
  MaskPlacement placement;
  std::vector<uint8_t> bits(320 * 200 / 8);
  for (auto _ : state) {
    std::fill(bits.begin(), bits.end(), 0);
    packMaskBits(placement, image, 0, bits.data());
    benchmark::DoNotOptimize(bits.data());
  }
}

}  // namespace

BENCHMARK(BM_LoadIndexImage);
BENCHMARK(BM_MapDecodedImage);
BENCHMARK(BM_EncodePicture);
BENCHMARK(BM_DecodeToBitmap4);
BENCHMARK(BM_PackMaskBits);
