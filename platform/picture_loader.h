// The general picture loader: JPEG, PNG and GIF files, decoded by stb_image.
// BMP files are left to our own reader. A picture from this loader counts as
// 32 bits per pixel; one of more than 1 Mi pixels is refused.
#pragma once

#include <string>

#include "decoded_image.h"

bool loadPicture(const std::string& path, DecodedImage& image);
