// The size a picture file says it has, read from its header alone: for
// telling the user that a picture is larger than the decoder takes.
#pragma once

#include <cstddef>

#include "picture_rows.h"

// The width and height in a PNG's IHDR, a GIF's screen descriptor, a BMP's
// information header or a JPEG's frame header (SOF), into *stored. False for
// any other file or a header cut short; never reads outside the bytes.
bool headerSize(const unsigned char* bytes, size_t size, PictureSize* stored);
