// The desktop's reader for --picture: our BMP reader first, exactly as for
// CornerPlon.bmp; a file it refuses that is a JPEG, PNG, GIF or a BMP with a
// newer header is decoded, turned the right way up, scaled down and worn.
#pragma once

struct RgbImage;

// Reads fileName as loadBmpImage does and returns what it returns for a file
// the reader takes, and for a BMP with a header it knows (40 or 12 bytes) that
// it refuses. For any other file it refuses, tries the decoder (picture_decoder.h):
// the picture, turned upright as a JPEG's EXIF orientation says
// (exif_orientation.h) and scaled down to at most textureMaxSide a side
// (box_scaler.h), comes back with one line on standard error saying what was
// done. When the decoder cannot read it either, the reader's own failure is
// reported, as loadBmpImage would, and nullptr comes back.
RgbImage* loadPictureFile(const char* fileName);
