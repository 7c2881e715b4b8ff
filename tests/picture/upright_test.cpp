// uprightImage for every EXIF orientation: a 3 x 2 picture with four
// differently coloured corners, and where each corner must be once it is
// shown as EXIF defines the orientation (the table is EXIF's, worked out by
// hand, not the code's). The result is bottom row first, as the texture takes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bmp_reader.h"
#include "upright.h"

namespace {

struct Colour {
    unsigned char r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "(" << (int)c.r << ", " << (int)c.g << ", " << (int)c.b << ")";
}

const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, grey{128, 128, 128};

// Stored top row first: red . green / blue . white, the middle column grey.
PictureRows cornersPicture()
{
    const Colour stored[2][3] = {{red, grey, green}, {blue, grey, white}};
    PictureRows rows{3, 2, (unsigned char*)malloc(3 * 2 * 3)};
    std::memcpy(rows.data, stored, sizeof stored);
    return rows;
}

// Shown pixel (x, y) from the top left, in an image stored bottom row first.
Colour shownAt(const RgbImage* image, int x, int y)
{
    const unsigned char* p = image->data + ((size_t)(image->height - 1 - y) * image->width + x) * 3;
    return {p[0], p[1], p[2]};
}

struct Case {
    int orientation;
    int width, height;   // shown
    Colour topLeft, topRight, bottomLeft, bottomRight;
};

const Case cases[] = {
    {1, 3, 2, red, green, blue, white},    // as stored
    {2, 3, 2, green, red, white, blue},    // mirrored left to right
    {3, 3, 2, white, blue, green, red},    // half round
    {4, 3, 2, blue, white, red, green},    // mirrored top to bottom
    {5, 2, 3, red, blue, green, white},    // stored rows become shown columns
    {6, 2, 3, blue, red, white, green},    // a quarter clockwise: the stored bottom left comes to the top left
    {7, 2, 3, white, green, blue, red},    // the other diagonal
    {8, 2, 3, green, white, red, blue},    // a quarter anticlockwise: the stored top right comes to the top left
    {0, 3, 2, red, green, blue, white},    // not an orientation: as stored
    {9, 3, 2, red, green, blue, white},
};

TEST(Upright, EveryOrientationPutsTheCornersWhereExifSays)
{
    PictureRows rows = cornersPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        RgbImage* image = uprightImage(rows, c.orientation);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        if (image->width == c.width && image->height == c.height) {
            EXPECT_EQ(shownAt(image, 0, 0), c.topLeft) << "top left";
            EXPECT_EQ(shownAt(image, c.width - 1, 0), c.topRight) << "top right";
            EXPECT_EQ(shownAt(image, 0, c.height - 1), c.bottomLeft) << "bottom left";
            EXPECT_EQ(shownAt(image, c.width - 1, c.height - 1), c.bottomRight) << "bottom right";
            // The stored middle column, grey, is the shown middle row or column.
            int greys = 0;
            for (int y = 0; y < c.height; y++)
                for (int x = 0; x < c.width; x++)
                    greys += shownAt(image, x, y) == grey;
            EXPECT_EQ(greys, 2);
            EXPECT_EQ(c.width == 3 ? shownAt(image, 1, 0) : shownAt(image, 0, 1), grey);
        }
        freeRgbImage(image);
    }
    free(rows.data);
}

TEST(Upright, SizeTurnsWithTheQuarterTurns)
{
    for (int orientation = 1; orientation <= 8; orientation++) {
        PictureSize shown = orientedSize({4032, 3024}, orientation);
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        EXPECT_EQ(shown.width, orientation >= 5 ? 3024 : 4032);
        EXPECT_EQ(shown.height, orientation >= 5 ? 4032 : 3024);
    }
}

}  // namespace
