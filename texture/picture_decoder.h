// The decoder for pictures our BMP reader does not take: JPEG, PNG, GIF (its
// first frame) and BMPs of every header, through stb_image (Debian's
// libstb-dev). Desktop only: the web page leaves decoding to the browser.
#pragma once

#include <cstddef>

#include "picture_rows.h"

// What decodePicture says about the picture beyond its pixels.
struct DecodedPicture {
    PictureRows rows;
    bool transparent;   // some of it was less than opaque, and is now laid over black
};

// Decodes size bytes of a picture file into *picture (its data the caller's
// to free): RGB, the top row first, at most bmpMaxSide a side. A picture with
// transparency is laid over black: each level times alpha / 255, rounded.
// On failure returns false with what stopped it in *reason, as stb_image
// words it ("Corrupt JPEG", "Image not of any known type, or corrupt").
bool decodePicture(const unsigned char* bytes, size_t size, DecodedPicture* picture, const char** reason);
