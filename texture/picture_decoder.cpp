// decodePicture, and stb_image itself: the one unit that holds the decoder's
// code (STB_IMAGE_IMPLEMENTATION), cut down to the four kinds of file we want
// and capped at the BMP reader's largest side.
#include "picture_decoder.h"

#include <climits>

#include "bmp_reader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO   // we hand it the bytes; it opens no file
#define STBI_FAILURE_USERMSG   // "Corrupt PNG" rather than "IDA"
#define STBI_MAX_DIMENSIONS bmpMaxSide
#include <stb_image.h>   // a system header (see texture/CMakeLists.txt): its own warnings are not ours

namespace {

// Lays RGBA over black and packs it to RGB in the same block: pixel i's three
// bytes are written where nothing not yet read lies. True if any pixel was
// less than opaque.
bool layOverBlack(unsigned char* data, size_t pixels)
{
    unsigned leastAlpha = 255;
    for (size_t i = 0; i < pixels; i++) {
        const unsigned char* in = data + 4 * i;
        unsigned alpha = in[3];
        if (alpha < leastAlpha)
            leastAlpha = alpha;
        unsigned char red = (unsigned char)((in[0] * alpha + 127) / 255);   // rounded: 255 is odd, no ties
        unsigned char green = (unsigned char)((in[1] * alpha + 127) / 255);
        unsigned char blue = (unsigned char)((in[2] * alpha + 127) / 255);
        unsigned char* out = data + 3 * i;
        out[0] = red;
        out[1] = green;
        out[2] = blue;
    }
    return leastAlpha < 255;
}

}  // namespace

bool decodePicture(const unsigned char* bytes, size_t size, DecodedPicture* picture, const char** reason)
{
    *reason = "Image too large to decode";
    if (size > (size_t)INT_MAX)
        return false;   // stb_image counts in int; no picture it reads is so large
    int width, height, channels;
    if (!stbi_info_from_memory(bytes, (int)size, &width, &height, &channels)) {
        *reason = stbi_failure_reason();
        return false;
    }
    bool hasAlpha = channels == 2 || channels == 4;   // grey or colour, with alpha (a GIF always says so)
    unsigned char* data = stbi_load_from_memory(bytes, (int)size, &width, &height, &channels, hasAlpha ? 4 : 3);
    if (data == nullptr) {
        *reason = stbi_failure_reason();
        return false;
    }
    bool transparent = hasAlpha && layOverBlack(data, (size_t)width * (size_t)height);
    picture->rows = {width, height, data};
    picture->transparent = transparent;
    return true;
}
