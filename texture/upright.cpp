// uprightImage: each shown row gathered from the stored picture along a row,
// or along a column for the quarter turns, forwards or backwards; the result
// written bottom row first, as the skin texture takes it.
#include "upright.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "bmp_reader.h"

namespace {

// How shown pixel (x, y), from the top left, is found in the stored picture:
// with transpose, shown x runs down a stored column and shown y across a row;
// then stored columns and rows may each run backwards.
struct Turn {
    bool transpose;
    bool mirrorColumns;   // stored x counted from the right
    bool mirrorRows;      // stored y counted from the bottom
};

const Turn turns[9] = {
    {false, false, false},   // (not an orientation: as 1)
    {false, false, false},   // 1
    {false, true, false},    // 2
    {false, true, true},     // 3
    {false, false, true},    // 4
    {true, false, false},    // 5
    {true, false, true},     // 6
    {true, true, true},      // 7
    {true, true, false},     // 8
};

}  // namespace

PictureSize orientedSize(PictureSize stored, int orientation)
{
    if (orientation >= 5 && orientation <= 8)
        return {stored.height, stored.width};
    return stored;
}

RgbImage* uprightImage(const PictureRows& rows, int orientation)
{
    const Turn& turn = turns[orientation >= 1 && orientation <= 8 ? orientation : 0];
    PictureSize shown = orientedSize({rows.width, rows.height}, orientation);
    RgbImage* image = (RgbImage*)malloc(sizeof(RgbImage));
    size_t rowBytes = (size_t)shown.width * 3;
    unsigned char* data = image != nullptr ? (unsigned char*)malloc(rowBytes * (size_t)shown.height) : nullptr;
    if (data == nullptr) {
        free(image);
        return nullptr;
    }
    image->width = shown.width;
    image->height = shown.height;
    image->data = data;

    ptrdiff_t storedRowBytes = (ptrdiff_t)rows.width * 3;
    for (int y = 0; y < shown.height; y++) {
        // The stored pixel of shown (0, y), and the step to shown (x + 1, y).
        int column, row;
        ptrdiff_t step;
        if (turn.transpose) {
            column = turn.mirrorColumns ? rows.width - 1 - y : y;
            row = turn.mirrorRows ? rows.height - 1 : 0;
            step = turn.mirrorRows ? -storedRowBytes : storedRowBytes;
        } else {
            column = turn.mirrorColumns ? rows.width - 1 : 0;
            row = turn.mirrorRows ? rows.height - 1 - y : y;
            step = turn.mirrorColumns ? -3 : 3;
        }
        const unsigned char* in = rows.data + (ptrdiff_t)row * storedRowBytes + (ptrdiff_t)column * 3;
        unsigned char* out = data + (size_t)(shown.height - 1 - y) * rowBytes;   // bottom row first
        if (step == 3) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        for (int x = 0; x < shown.width; x++, out += 3) {
            const unsigned char* pixel = in + x * step;
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
        }
    }
    return image;
}
