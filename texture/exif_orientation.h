// The EXIF orientation of a JPEG: how a camera that stored the picture
// sideways (or mirrored) says it is to be shown. Read by our own parser, which
// never looks outside the bytes it is given.
#pragma once

#include <cstddef>

// EXIF's orientation values: 1 is "shown as stored"; 2 to 8 mirror and turn
// it (see uprightImage in upright.h).
const int uprightOrientation = 1;

// The orientation tag (0x0112) of the first "Exif" APP1 segment before the
// picture data, from its TIFF block's first IFD: 1 to 8. 1 when there is none,
// when the file is not a JPEG, and when any field on the way to it is cut
// short, points outside the segment or holds a value outside 1..8.
int jpegExifOrientation(const unsigned char* bytes, size_t size);
