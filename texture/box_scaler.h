// Scaling a large decoded picture down to what the skin texture needs, each
// scaled pixel the mean of the stored pixels it covers (a box filter).
#pragma once

#include "picture_rows.h"

// The longest side a decoded picture is worn at: the largest texture OpenGL
// ES 3.0 and WebGL 2 promise on every device. The figure, even filling a 4K
// screen, samples no finer level of it.
const int textureMaxSide = 2048;

// The size a picture of this size is worn at: as it is up to textureMaxSide
// on its longest side; larger, that side becomes textureMaxSide and the other
// round(other * textureMaxSide / longest), at least 1: the shape kept.
PictureSize scaledSize(PictureSize stored);

// Fills a new block of to.width * to.height pixels (at most from's on each
// side) with from scaled down: each pixel the mean of the area of from it
// covers, partly covered pixels counted by the share covered, rounded to the
// nearest level. Exact integer sums, so every machine gets the same pixels.
// Returns false, leaving *scaled alone, when memory runs out.
bool scaleDown(const PictureRows& from, PictureSize to, PictureRows* scaled);
