// The general picture loader: PNG, JPEG, GIF and the other formats that
// stb_image reads, except BMP, which only our own reader decodes. A picture
// from this loader counts as 32 bits per pixel.
#pragma once

#include <string>

#include "decoded_image.h"

bool loadPicture(const std::string& path, DecodedImage& image);
