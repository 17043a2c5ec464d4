// The pinned pictures: integer formulas only, so every system makes the same.
#include "palette_images.h"

#include <algorithm>

namespace {

// All four channels start at 255, so pixels that put never touches stay opaque white and alpha is
// 255 everywhere; the byte count is reckoned in size_t, so width times height times 4 is not done
// in 32 bits.
RgbaImage blank(uint32_t width, uint32_t height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(size_t{width} * height * 4, 255);
  return image;
}

// Writes red, green and blue only, clamping each at 255; x and y must lie inside the picture, as
// nothing here checks them.
void put(RgbaImage& image, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) {
  uint8_t* p = &image.rgba[(size_t{y} * image.width + x) * 4];
  p[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
  p[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
  p[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
}

}  // namespace

RgbaImage gradientImage() {
  RgbaImage image = blank(64, 64);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) put(image, x, y, 4 * x, 4 * y, 2 * (x + y));
  return image;
}

RgbaImage spriteImage() {
  RgbaImage image = blank(48, 40);
  struct Disc {
    int cx, cy, r2, red, green, blue;
  };
  const Disc discs[] = {
      {14, 14, 100, 200, 40, 30}, {32, 16, 81, 40, 180, 60}, {24, 28, 64, 50, 70, 210}};
  // A fixed linear congruential sequence stepped once per pixel in row order, so each pixel's
  // grain (bits 16 to 19 of the state, 0 to 15) is the same on every run; uint32_t arithmetic
  // wraps modulo 2^32.
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < 48; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t grain = seed >> 16 & 15;
      uint32_t r = 20 + grain, g = 18 + grain, b = 30 + grain;
      // Discs are not blended: where a later disc covers a pixel, its colour replaces the earlier
      // one's.
      for (const Disc& d : discs) {
        const int dx = static_cast<int>(x) - d.cx, dy = static_cast<int>(y) - d.cy;
        const int d2 = dx * dx + dy * dy;
        if (d2 <= d.r2) {
          // shade runs from r2 at the centre to 0 at the rim: at the first disc's centre red is
          // 200 * 100 / 100 + 30 = 230 plus grain, at its rim 30 plus grain.
          const int shade = d.r2 - d2;  // brighter towards the centre
          r = static_cast<uint32_t>(d.red * shade / d.r2 + 30) + grain;
          g = static_cast<uint32_t>(d.green * shade / d.r2 + 30) + grain;
          b = static_cast<uint32_t>(d.blue * shade / d.r2 + 30) + grain;
        }
      }
      put(image, x, y, r, g, b);
    }
  return image;
}

RgbaImage repeatingCutImage() {
  // Colours as 0xBBGGRR.
  const uint32_t colors[] = {0x000002, 0x000100, 0x000200, 0x000202, 0x000202, 0x010001, 0x010100,
                             0x010101, 0x010102, 0x010201, 0x010202, 0x020000, 0x020002, 0x020100,
                             0x020100, 0x020101, 0x020102, 0x020201, 0x020202};
  // Entries 3 and 4 (0x000202) and 13 and 14 (0x020100) repeat, so the 19 pixels carry 17 colours;
  // put takes red from the low byte.
  RgbaImage image = blank(19, 1);
  for (uint32_t x = 0; x < 19; ++x)
    put(image, x, 0, colors[x] & 0xFF, colors[x] >> 8 & 0xFF, colors[x] >> 16);
  return image;
}

RgbaImage greyRamp(uint32_t width, uint32_t height) {
  RgbaImage image = blank(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // width must be at least 2; column 0 is black and the last is 255, and for width 320 column
      // 160 gets 255 * 160 / 319 = 127.
      const uint32_t grey = 255 * x / (width - 1);
      put(image, x, y, grey, grey, grey);
    }
  return image;
}

std::vector<uint32_t> colorsOf(const RgbaImage& image) {
  std::vector<uint32_t> colors;
  // i + 3 < size reads whole pixels only; alpha is dropped and red goes in the low byte.
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    colors.push_back(image.rgba[i] | uint32_t{image.rgba[i + 1]} << 8 |
                     uint32_t{image.rgba[i + 2]} << 16);
  return colors;
}

uint8_t nearestIndexByHand(const std::array<uint32_t, 16>& palette, uint32_t color) {
  std::array<int, 16> distances{};
  for (size_t i = 0; i < 16; ++i)
    for (int shift : {0, 8, 16}) {
      const int d =
          static_cast<int>(color >> shift & 0xFF) - static_cast<int>(palette[i] >> shift & 0xFF);
      distances[i] += d * d;
    }
  // min_element gives the first of equal smallest distances, so a tie goes to the lower index.
  return static_cast<uint8_t>(std::min_element(distances.begin(), distances.end()) -
                              distances.begin());
}
