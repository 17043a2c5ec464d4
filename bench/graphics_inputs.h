// Builders of the worst inputs for the graphics tools' readers: palettes,
// images of every format the image readers take, definition files. Each
// builder makes the whole file in memory; sizes are the readers' caps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A valid 16-colour RIFF palette ("RIFF" "PAL " "data" 0x0300 16 entries),
// with `emptyChunks` 8-byte chunks of no data in front of its "data" chunk.
Bytes makePalette(size_t emptyChunks = 0);

// An uncompressed BMP of `width` x `height` at 24 or 32 bits per pixel.
Bytes makeBmp(int32_t width, int32_t height, int bitsPerPixel);
// An 8-bit RLE BMP of `width` x `height` whose pixel data is a single end
// marker: the reader expands it to the whole picture.
Bytes makeRleBmp(int32_t width, int32_t height);

// A baseline JPEG of `width` x `height` flat grey pixels in three components,
// its scan repeated `scans` times.
Bytes makeBaselineJpeg(uint32_t width, uint32_t height, size_t scans);
// A progressive JPEG of `width` x `height` in one component: a DC scan and
// then `acScans` AC scans, each a single end-of-band run over all blocks.
Bytes makeProgressiveJpeg(uint32_t width, uint32_t height, size_t acScans);
// A JPEG start followed by `segments` Huffman-table segments of the largest
// length, each holding as many empty tables as fit.
Bytes makeHuffmanFloodJpeg(size_t segments);
// A JPEG start followed by short Huffman-table segments of one empty table,
// up to `size` bytes in all.
Bytes makeHuffmanMarkerJpeg(size_t size);
// A PNG of `width` x `height` 8-bit RGBA pixels in stored deflate blocks,
// its data cut into `chunks` IDAT chunks.
Bytes makeStoredPng(uint32_t width, uint32_t height, size_t chunks);
// A PNG of `width` x `height` 8-bit RGB pixels deflated by zlib: red the
// column, green the row, blue both exclusive-ored, each modulo 256 (65536
// colours).
Bytes makeDeflatedPng(uint32_t width, uint32_t height);

// Definition files of at most `size` bytes: one section of one-letter keys,
// sections only, and one line.
std::string iniOfShortKeys(size_t size);
std::string iniOfSections(size_t size);
std::string iniOfOneLine(size_t size);
