// Inputs that the stb_image decoders we build with are known to mishandle,
// refused before they reach the decoder. Each check mirrors how the decoder
// reads the bytes, so that no file it would decode safely is refused for
// nothing and none that would make it read or write out of bounds gets past.
// Besides, a JPEG file with more than 256 Huffman-table markers (FF C4) or
// more than 256 scan markers (FF DA) is refused: real files hold about ten of
// each, and each costs the decoder work of its own, so the counts bound its
// time on any file within the size cap.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the decoder must not see these bytes.
bool decoderMaySee(const uint8_t* bytes, size_t size);

// The number of scan markers (FF DA pairs, wherever they lie) of a JPEG file;
// 0 for any other file.
size_t jpegScanMarkers(const uint8_t* bytes, size_t size);
