// The picture file reader: the stored width, the row count from the length,
// then every group decoded.
#include "picture_reader.h"

#include <vector>

#include "byte_order.h"
#include "picture_file.h"
#include "run_reason.h"

bool decodePictureFile(const uint8_t* bytes, size_t size, IndexGrid& picture) {
  // The cap is checked before anything is read, and four bytes are needed for the width.
  if (size < 4 || size > kPictureFileBufferSize) return false;
  const uint32_t stored = readLe32(bytes);
  if (stored < kMinStoredWidth || stored > kMaxStoredWidth || stored % 16 != 0) return false;
  const size_t rowBytes = stored / 2;
  const size_t dataBytes = size - 4;
  // The row count comes from the length: S = 32 gives 16-byte rows, so 52 bytes hold 3 rows; a
  // file of only the width is refused.
  if (dataBytes == 0 || dataBytes % rowBytes != 0) return false;
  // `picture` is assigned only after every check passes, so a refused file leaves it unchanged.
  picture = decodePlanarRows(bytes + 4, stored, static_cast<uint32_t>(dataBytes / rowBytes));
  return true;
}

// Decoding runs only when the read returned Ok.
bool loadPictureFile(const std::string& path, IndexGrid& picture, FileIdentity* identity) {
  BulkBytes bytes;
  return readInputFileNoted(path, kPictureFileBufferSize, bytes, identity) == InputRead::Ok &&
         decodePictureFile(bytes.data(), bytes.size(), picture);
}
