// A picture as the decoder gives it, before it becomes the skin texture:
// packed RGB rows, top row first, and the few shapes it passes through.
#pragma once

// width * height * 3 bytes from malloc, no row padding, the top row first.
struct PictureRows {
    int width;
    int height;
    unsigned char* data;
};

struct PictureSize {
    int width;
    int height;
};
