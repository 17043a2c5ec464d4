#include "bmp_reader.h"

// Placeholder until the reader lands.
bool decodeBmp(const uint8_t*, size_t, DecodedImage&) { return false; }
BmpStatus loadBmpFile(const std::string&, DecodedImage&) { return BmpStatus::Invalid; }
