// The skin texture: every colour of the figure comes from one picture.
#pragma once

#include <GL/gl.h>

extern GLuint textures[1];   // element 0: the skin texture, bound for the whole run

// Status with which the process ends when the picture cannot be loaded
// (Escape ends it with 1, so a caller can tell a quit from a failed start).
const int textureLoadFailedStatus = 2;

// Creates a mipmapped texture from the BMP file and stores its name in
// ids[index]; ends the process after the reader's message if it cannot.
void loadTexture(GLuint* ids, const char* fileName, int index);
