// Inputs that the stb_image decoders we build with are known to mishandle,
// refused before they reach the decoder. Each check mirrors how the decoder
// reads the bytes, so that no file it would decode safely is refused for
// nothing and none that would make it read or write out of bounds gets past.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the decoder must not see these bytes.
bool decoderMaySee(const uint8_t* bytes, size_t size);
