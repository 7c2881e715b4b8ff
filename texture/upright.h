// Turning a decoded picture the right way up, as its EXIF orientation says,
// into the reader's RgbImage (bottom row first), as browsers show such photos.
#pragma once

#include "picture_rows.h"

struct RgbImage;

// The picture's size once shown: orientations 5 to 8 turn it a quarter, so
// its width and height trade places.
PictureSize orientedSize(PictureSize stored, int orientation);

// A new RgbImage holding rows shown as orientation (1 to 8; anything else is
// taken as 1) says, the way EXIF defines it:
//   1 as stored                        2 mirrored left to right
//   3 turned half round                4 mirrored top to bottom
//   5 turned a quarter clockwise, then mirrored left to right
//   6 turned a quarter clockwise
//   7 turned a quarter anticlockwise, then mirrored left to right
//   8 turned a quarter anticlockwise
// nullptr when memory runs out. rows stays the caller's.
RgbImage* uprightImage(const PictureRows& rows, int orientation);
