/*
 * Makes the microbenchmarks' fixed picture from formulas alone, so every run works on the same
 * pixels. sceneColor gives each pixel from its column and its row modulo 200. sceneColors lays
 * these colours out top row first. sceneBmp writes the same pixels as an uncompressed 24-bit BMP
 * with a 54-byte header, rows bottom first. paintPalette holds the paint program's 16 colours.
 */
#include "scene.h"

#include "decoded_image.h"

namespace {

uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

uint32_t sceneColor(int x, int y) {
  const int row = y % 200;
  const int sunX = x - 250, sunY = row - 40;
  // The sun is a disc of radius 20 (20 * 20 = 400) centred on column 250, row 40.
  if (sunX * sunX + sunY * sunY < 400) return makeColor(255, 220, 40);
  if (x >= 60 && x < 140 && row >= 90 && row < 160) return makeColor(200, 180, 140);
  if (row < 120) return makeColor(40 + row / 2, 80 + row / 3, 220);
  // The noise depends only on x % 16 and row % 16, so the ground repeats as a 16 x 16 tile.
  const uint32_t noise = mix(static_cast<uint32_t>((x % 16) + 16 * (row % 16)));
  return makeColor(30 + noise % 40, 100 + (noise >> 8) % 60, 20 + (noise >> 16) % 30);
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint32_t> sceneColors(int width, int height) {
  std::vector<uint32_t> colors;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colors.push_back(sceneColor(x, y));
  return colors;
}

std::vector<uint8_t> sceneBmp(int width, int height) {
  // Rounds each row up to a multiple of 4 bytes: width 5 gives 15 bytes, stored as 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b = {'B', 'M'};
  put32(b, 54 + stride * height);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));
  // One write fills the two 16-bit fields: 1 plane in the low half, 24 bits per pixel in the high
  // half.
  put32(b, 1 | (24 << 16));
  for (int i = 0; i < 6; ++i) put32(b, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = sceneColor(x, y);
      b.insert(b.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c)});
    }
    // Pads the row with zeros up to the stride.
    b.resize(b.size() + (stride - static_cast<uint32_t>(width) * 3), 0);
  }
  return b;
}

Palette paintPalette() {
  const uint8_t rgb[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  Palette palette;
  for (int i = 0; i < 16; ++i) palette.colors[i] = makeColor(rgb[i][0], rgb[i][1], rgb[i][2]);
  return palette;
}
