#include "fixtures.h"

#include <stdexcept>

Bytes makeRiffPalette(const std::vector<Rgb>& entries, int count, uint16_t version) {
  if (count < 0) count = static_cast<int>(entries.size());
  Bytes data;
  putU16(data, version);
  putU16(data, static_cast<uint32_t>(count));
  for (Rgb c : entries) {
    data.push_back(static_cast<uint8_t>(c));
    data.push_back(static_cast<uint8_t>(c >> 8));
    data.push_back(static_cast<uint8_t>(c >> 16));
    data.push_back(0);
  }
  Bytes file = {'R', 'I', 'F', 'F'};
  putU32(file, static_cast<uint32_t>(4 + 8 + data.size() + (data.size() & 1)));
  file.insert(file.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
  putU32(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  if (data.size() & 1) file.push_back(0);
  return file;
}

std::vector<Rgb> testPaletteColors() {
  std::vector<Rgb> colors;
  for (uint32_t i = 0; i < 16; ++i) colors.push_back(rgb(i * 16, 255 - i * 16, i * 8));
  return colors;
}

namespace {

void putPixelRow(Bytes& out, const BmpSpec& spec, int32_t row) {
  size_t start = out.size();
  uint32_t acc = 0;
  int bits = 0;
  for (int32_t x = 0; x < spec.width; ++x) {
    uint32_t p = spec.pixels.at(static_cast<size_t>(row) * spec.width + x);
    switch (spec.bitsPerPixel) {
      case 1: case 4: case 8:
        acc = (acc << spec.bitsPerPixel) | p;
        bits += spec.bitsPerPixel;
        if (bits == 8) {
          out.push_back(static_cast<uint8_t>(acc));
          acc = 0;
          bits = 0;
        }
        break;
      case 24:
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
        break;
      case 32:
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(0);
        break;
      default:
        throw std::invalid_argument("makeBmp: unsupported depth for this writer");
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  while ((out.size() - start) % 4 != 0) out.push_back(0);
}

}  // namespace

Bytes makeBmp(const BmpSpec& spec) {
  if (spec.compression != 0) throw std::invalid_argument("makeBmp: compression not supported yet");
  bool core = spec.headerSize == 12;
  size_t entryBytes = core ? 3 : 4;
  Bytes pixels;
  for (int32_t i = 0; i < spec.height; ++i) {
    int32_t row = spec.topDown ? i : spec.height - 1 - i;
    putPixelRow(pixels, spec, row);
  }
  uint32_t offset = static_cast<uint32_t>(14 + spec.headerSize + entryBytes * spec.palette.size());
  Bytes file = {'B', 'M'};
  putU32(file, static_cast<uint32_t>(offset + pixels.size()));
  putU32(file, 0);
  putU32(file, offset);
  putU32(file, spec.headerSize);
  if (core) {
    putU16(file, static_cast<uint32_t>(spec.width));
    putU16(file, static_cast<uint32_t>(spec.height));
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(spec.bitsPerPixel));
  } else {
    putU32(file, static_cast<uint32_t>(spec.width));
    putU32(file, static_cast<uint32_t>(spec.topDown ? -spec.height : spec.height));
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(spec.bitsPerPixel));
    putU32(file, spec.compression);
    putU32(file, static_cast<uint32_t>(pixels.size()));
    putU32(file, 2835);
    putU32(file, 2835);
    putU32(file, static_cast<uint32_t>(spec.palette.size()));
    putU32(file, 0);
    while (file.size() < 14 + spec.headerSize) file.push_back(0);
  }
  for (Rgb c : spec.palette) {
    file.push_back(static_cast<uint8_t>(c >> 16));
    file.push_back(static_cast<uint8_t>(c >> 8));
    file.push_back(static_cast<uint8_t>(c));
    if (!core) file.push_back(0);
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

Bytes makeIndexedBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = 24;
  for (uint8_t i : indices) spec.pixels.push_back(palette.at(i));
  return makeBmp(spec);
}
