// The kind of picture file that a file's first bytes name:
//
// | first bytes           | kind |
// |-----------------------|------|
// | "BM"                  | BMP  |
// | 89 "PNG"              | PNG  |
// | "GIF8"                | GIF  |
// | FF D8 FF              | JPEG |
//
// Only the signature is looked at: a file that names a kind may still be
// damaged or cut short, and its refusal is then reported for that kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ImageSignature { None, Bmp, Png, Gif, Jpeg };

inline ImageSignature imageSignatureOf(const uint8_t* bytes, size_t size) {
  const std::string_view start(reinterpret_cast<const char*>(bytes), size < 4 ? size : 4);
  if (start.starts_with("BM")) return ImageSignature::Bmp;
  if (start.starts_with("\x89PNG")) return ImageSignature::Png;
  if (start.starts_with("GIF8")) return ImageSignature::Gif;
  if (start.starts_with("\xFF\xD8\xFF")) return ImageSignature::Jpeg;
  return ImageSignature::None;
}

// "BMP", "PNG", "GIF", "JPEG"; "" for None.
inline std::string_view imageSignatureName(ImageSignature kind) {
  switch (kind) {
    case ImageSignature::Bmp: return "BMP";
    case ImageSignature::Png: return "PNG";
    case ImageSignature::Gif: return "GIF";
    case ImageSignature::Jpeg: return "JPEG";
    case ImageSignature::None: break;
  }
  return "";
}
