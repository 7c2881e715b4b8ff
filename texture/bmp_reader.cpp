// TEMPORARY stand-in until the full reader lands: 24-bit bottom-up only.
#include "bmp_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* const bmpOpenFailedMessage = "Failed to open DIB file %s.\n";
const char* const bmpUnknownFormatMessage = "Unknown DIB file format.";
const char* const bmpConversionErrorMessage = "Image file conversion error.";
const char* const bmpOutOfMemoryMessage = "Out of memory.";

static unsigned u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (unsigned)p[3] << 24; }

RgbImage* decodeBmp(const unsigned char* b, size_t n, const char** error)
{
    *error = bmpConversionErrorMessage;
    if (n < 54 || b[0] != 'B' || b[1] != 'M') return nullptr;
    if (u32(b + 14) != 40) { *error = bmpUnknownFormatMessage; return nullptr; }
    int w = (int)u32(b + 18), h = (int)u32(b + 22);
    unsigned off = u32(b + 10);
    size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    if (w <= 0 || h <= 0 || off + stride * h > n) return nullptr;
    RgbImage* img = (RgbImage*)malloc(sizeof(RgbImage));
    img->width = w; img->height = h; img->data = (unsigned char*)malloc((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char* p = b + off + y * stride + x * 3;
            unsigned char* q = img->data + ((size_t)y * w + x) * 3;
            q[0] = p[2]; q[1] = p[1]; q[2] = p[0];
        }
    return img;
}

RgbImage* loadBmpImage(const char* fileName)
{
    FILE* f = fopen(fileName, "rb");
    std::vector<unsigned char> bytes;
    if (f) { int c; while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c); }
    if (!f || ferror(f)) { if (f) fclose(f); fprintf(stderr, "Error: "); fprintf(stderr, bmpOpenFailedMessage, fileName); return nullptr; }
    fclose(f);
    const char* error;
    RgbImage* img = decodeBmp(bytes.data(), bytes.size(), &error);
    if (!img) fprintf(stderr, "Error: %s\n", error);
    return img;
}

void freeRgbImage(RgbImage* image) { free(image->data); free(image); }
