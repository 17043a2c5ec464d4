// The picture generators' run, step by step. Nothing touches the disk before
// the whole picture is in the buffer, and the file is then replaced
// atomically, so a failed run leaves an existing picture file as it was.
//
// The image decoders need no start-up of their own, so there is no step that
// can fail before the palette is loaded.
#include "tilegen_main.h"

#include <string>

#include "bulk_memory.h"
#include "byte_buffer.h"
#include "console.h"
#include "file_replace.h"
#include "index_image.h"
#include "palette.h"
#include "picture_file.h"
#include "run_reason.h"

namespace {

constexpr int kArgumentCount = 3;

}  // namespace

uint32_t pictureColumnOffset(PicturePlacement placement, int32_t imageWidth) {
  uint32_t stored = storedWidth(imageWidth);
  uint32_t width = static_cast<uint32_t>(imageWidth);
  if (placement == PicturePlacement::TopLeft || width >= stored) return 0;
  return (stored - width) / 2;
}

int runTilegen(int argc, char** argv, std::string_view usage, PicturePlacement placement) {
  if (argc - 1 < kArgumentCount) return showUsage(usage);
  const std::string picturePath = argv[1];
  const std::string imagePath = argv[2];
  const std::string palettePath = argv[3];

  IndexImage image;
  if (!loadPalette(palettePath, image.palette)) return fail("ERR! load from your pal file\n");
  if (!loadIndexImage(imagePath, image)) return fail("ERR! load from your image file\n");

  BulkBytes pictureBuffer(kPictureFileBufferSize);
  ByteBuffer buffer = makeByteBuffer(pictureBuffer.data(), kPictureFileBufferSize);
  uint32_t offset = pictureColumnOffset(placement, image.width);
  if (!encodePicture(image, offset, buffer)) {
    noteReason(imagePath, std::to_string(image.width) + " x " + std::to_string(image.height) +
                              " pixels: the picture needs " +
                              std::to_string(4 + uint64_t{storedWidth(image.width)} / 2 *
                                                     static_cast<uint64_t>(image.height)) +
                              " bytes, over the picture file limit of " +
                              std::to_string(kPictureFileBufferSize));
    return fail("ERR! pict construction\n");
  }

  FileReplacer picture;
  if (!picture.open(picturePath)) {
    noteFileError(picture.error());
    return fail("ERR! open your pict file\n");
  }
  if (!picture.commit(pictureBuffer.data(), buffer.position)) {
    noteFileError(picture.error());
    return fail("ERR! write to your pict file\n");
  }
  noteAccount(picturePath + ": " + std::to_string(buffer.position) + " bytes, stored width " +
              std::to_string(storedWidth(image.width)) + ", column offset " +
              std::to_string(offset));
  return reportOk();
}
