// The skin texture: every colour of the figure comes from one picture.
#pragma once

#include <GL/gl.h>

struct RgbImage;

extern GLuint textures[1];   // element 0: the skin texture, bound for the whole run

// Status with which the process ends when the picture cannot be loaded
// (Escape ends it with 1, so a caller can tell a quit from a failed start).
const int textureLoadFailedStatus = 2;

// How loadTexture reads its file: the BMP reader (loadBmpImage), unless the
// desktop program hands it one that takes more kinds of picture (--picture).
// Either returns nullptr after telling the user why.
extern RgbImage* (*readTexturePicture)(const char* fileName);

// Creates a mipmapped texture from the picture file and stores its name in
// ids[index]; ends the process after the reader's message if it cannot.
void loadTexture(GLuint* ids, const char* fileName, int index);

// Puts a new picture in place of the texture in ids[index], the same way
// loadTexture made it: the old texture deleted, a new mipmapped one bound.
// The picture stays the caller's.
void replaceTexture(GLuint* ids, int index, const RgbImage* image);
