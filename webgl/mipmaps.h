// The mipmap levels gluBuild2DMipmaps makes from a picture: first a rescale to
// power-of-two sizes where needed, then each level a 2 x 2 box average of the
// one before, down to 1 x 1. Pure CPU work; the backend uploads the levels.
#pragma once

#include <vector>

struct MipLevel {
    int width;
    int height;
    std::vector<unsigned char> pixels;   // packed rows, bottom row first
};

// The power of two nearest to size; halfway between two, the larger one.
int nearestPowerOfTwo(int size);

// pixels: width x height pixels of bytesPerPixel bytes, each row starting on a
// multiple of rowAlignment bytes (GL_UNPACK_ALIGNMENT). The levels are no
// larger than maxSize in either direction.
std::vector<MipLevel> buildMipmapLevels(const unsigned char* pixels, int width, int height,
                                        int bytesPerPixel, int rowAlignment, int maxSize);
