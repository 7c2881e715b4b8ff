// The reader against files built byte by byte: the variants ImageMagick does
// not write (bit-field masks, top-down, bare core headers, short colour
// tables, the largest sides) decoded to exact pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bmp_builder.h"
#include "bmp_expect.h"
#include "bmp_reader.h"

namespace {

// Each table case pairs a function that fills a BmpFields with the Picture expected from it. The
// parameterised test sends the fields through buildBmp, decodes the bytes with Decoded and hands
// the image to samePicture. The byte helpers here write pixel values least significant byte first,
// as buildBmp writes its own fields. Two further tests build their files from pattern pixels and
// check sizes, and for the 256 x 256 picture single bytes too, directly on the returned image.
std::vector<uint8_t> le16(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> out;
    for (uint16_t v : values) {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    }
    return out;
}

std::vector<uint8_t> le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    // The lowest byte goes out first: 0x3FF80000 becomes 00 00 F8 3F.
    for (uint32_t v : values)
        for (int i = 0; i < 4; i++)
            out.push_back((uint8_t)(v >> (8 * i)));
    return out;
}

struct BuiltCase {
    const char* name;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    // The fields are built only when the test body calls it.
    BmpFields (*fields)();
    Picture picture;
};

const BuiltCase builtCases[] = {
    {"16 bits with 5-6-5 masks",
     [] {
         BmpFields f;
         f.width = 4; f.height = 1; f.bitsPerPixel = 16; f.compression = 3;
         f.masks = {0xF800, 0x07E0, 0x001F};
         // Channels are scaled to 0..255 and rounded: 16 * 255 / 31 = 131.6 gives 132, and 32 *
         // 255 / 63 = 129.5 gives 130.
         f.pixels = le16({0xF800, 0x07E0, 0x001F, 0x8410});   // last: 16/31, 32/63, 16/31
         return f;
     },
     {4, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 130, 132}}}},
    {"16 bits plain 5-5-5, top bit ignored",
     [] {
         BmpFields f;
         f.width = 4; f.height = 1; f.bitsPerPixel = 16;
         // 0x8000 sets only the ignored bit, so it must come out black. 0x0421 holds 1 in each
         // channel, and 255 / 31 = 8.2 gives 8.
         f.pixels = le16({0xFFFF, 0x8000, 0x7C00, 0x0421});
         return f;
     },
     {4, 1, {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {8, 8, 8}}}},
    {"32 bits with masks in R, G, B byte order",
     [] {
         BmpFields f;
         f.width = 1; f.height = 1; f.bitsPerPixel = 32; f.compression = 3;
         f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
         // Read as the little-endian value 0x44332211, so the lowest mask picks 0x11 as red. 0x44
         // lies outside all three masks.
         f.pixels = {0x11, 0x22, 0x33, 0x44};
         return f;
     },
     {1, 1, {{0x11, 0x22, 0x33}}}},
    {"32 bits with 10-bit channels",
     [] {
         BmpFields f;
         f.width = 2; f.height = 1; f.bitsPerPixel = 32; f.compression = 3;
         f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
         // The green 512 becomes 512 * 255 / 1023 = 127.6, rounded to 128.
         f.pixels = le32({0x3FF80000, 0xC00003FF});   // (1023, 512, 0); (0, 0, 1023), top bits ignored
         return f;
     },
     {2, 1, {{255, 128, 0}, {0, 0, 255}}}},
    {"32 bits plain, top byte ignored",
     [] {
         BmpFields f;
         f.width = 1; f.height = 1; f.bitsPerPixel = 32;
         f.pixels = {0x01, 0x02, 0x03, 0xAB};
         return f;
     },
     {1, 1, {{3, 2, 1}}}},
    {"1 bit, width 9, top down, bare header",
     [] {
         BmpFields f;
         // The negative height means the rows below are stored top first. Nine 1-bit pixels need
         // two bytes, padded to four.
         f.fileHeader = false; f.width = 9; f.height = -2; f.bitsPerPixel = 1; f.coloursUsed = 2;
         // Entries are blue, green, red, zero: index 0 is seen as (30, 20, 10) and index 1 as (50,
         // 100, 200).
         f.colourTable = {10, 20, 30, 0, 200, 100, 50, 0};
         f.pixels = {0xA0, 0x80, 0, 0,     // top row:    1 0 1 0 0 0 0 0 | 1
                     0x5F, 0x00, 0, 0};    // bottom row: 0 1 0 1 1 1 1 1 | 0
         return f;
     },
     {9, 2, {{50, 100, 200}, {30, 20, 10}, {50, 100, 200}, {30, 20, 10}, {30, 20, 10},
             {30, 20, 10}, {30, 20, 10}, {30, 20, 10}, {50, 100, 200},
             {30, 20, 10}, {50, 100, 200}, {30, 20, 10}, {50, 100, 200}, {50, 100, 200},
             {50, 100, 200}, {50, 100, 200}, {50, 100, 200}, {30, 20, 10}}}},
    {"4 bits, bare core header with its full 16-entry table",
     [] {
         BmpFields f;
         f.fileHeader = false; f.headerSize = 12; f.width = 3; f.height = 1; f.bitsPerPixel = 4;
         // Core header entries have three bytes and no filler. Entry i is seen as (3i, 2i, i).
         for (int i = 0; i < 16; i++)
             f.colourTable.insert(f.colourTable.end(), {(uint8_t)i, (uint8_t)(i * 2), (uint8_t)(i * 3)});
         // The high half of a byte is the left pixel, giving indices 1, 2, 3. The last half byte
         // is past the width.
         f.pixels = {0x12, 0x30, 0, 0};
         return f;
     },
     {3, 1, {{3, 2, 1}, {6, 4, 2}, {9, 6, 3}}}},
    {"8 bits, colour table cut short by the pixel offset, indices inside it",
     [] {
         BmpFields f;   // declares 256 entries (colours used 0); only 2 fit before the pixels
         f.width = 2; f.height = 1; f.bitsPerPixel = 8;
         f.colourTable = {1, 2, 3, 0, 4, 5, 6, 0};
         f.pixels = {1, 0, 0, 0};
         return f;
     },
     {2, 1, {{6, 5, 4}, {3, 2, 1}}}},
    {"24 bits, bare header with an unused 2-entry colour table before the pixels",
     [] {
         BmpFields f;
         f.fileHeader = false; f.width = 1; f.height = 1; f.coloursUsed = 2;
         // With no file header there is no pixel offset, so these 8 bytes must be skipped by
         // count. Otherwise the pixel would read as (9, 9, 9).
         f.colourTable = {9, 9, 9, 0, 9, 9, 9, 0};
         f.pixels = {0x30, 0x20, 0x10, 0};
         return f;
     },
     {1, 1, {{0x10, 0x20, 0x30}}}},
};

class BuiltTest : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(BuiltTest, DecodesExactPixels)
{
    Decoded d(buildBmp(GetParam().fields()));
    EXPECT_EQ(d.error, nullptr) << d.error;
    // Still runs after a failed error check, since samePicture accepts a null image.
    EXPECT_TRUE(samePicture(d.image, GetParam().picture));
}

// GoogleTest allows no spaces or punctuation in these names, and they must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Variants, BuiltTest, ::testing::ValuesIn(builtCases),
                         [](const auto& info) { return caseName(info.param.name); });

// The worked case of the texture loader: 256 x 256, 24 bits, bottom up.
TEST(BuiltPictureTest, Picture256x256KeepsBottomLeftPixelFirst)
{
    // A row is 256 * 3 = 768 bytes, already a multiple of 4, so there is no padding and the last
    // three stored bytes are the top-right pixel.
    BmpFields f = withPatternPixels([] { BmpFields g; g.width = 256; g.height = 256; return g; }());
    Decoded d(buildBmp(f));
    ASSERT_NE(d.image, nullptr) << d.error;
    EXPECT_EQ(d.image->width, 256);
    EXPECT_EQ(d.image->height, 256);
    // The first stored pixel is the bottom-left one, as blue, green, red.
    EXPECT_EQ(d.image->data[0], f.pixels[2]);
    EXPECT_EQ(d.image->data[1], f.pixels[1]);
    EXPECT_EQ(d.image->data[2], f.pixels[0]);
    // The last of the 196,608 bytes is the top-right pixel's blue.
    EXPECT_EQ(d.image->data[196607], f.pixels[f.pixels.size() - 3]);
}

// The documented limit itself is accepted, in either direction and top down.
TEST(BuiltPictureTest, SidesOfExactlyTheLimitAreAccepted)
{
    const struct { int width, height; } sizes[] = {{bmpMaxSide, 1}, {1, bmpMaxSide}, {1, -bmpMaxSide}};
    for (auto size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        BmpFields f;
        f.width = size.width; f.height = size.height; f.bitsPerPixel = 1; f.coloursUsed = 2;
        f.colourTable = {0, 0, 0, 0, 255, 255, 255, 0};
        // Must follow the size and depth settings, which decide how many bytes are made. A
        // negative height counts by its absolute value.
        f = withPatternPixels(f);
        Decoded d(buildBmp(f));
        ASSERT_NE(d.image, nullptr) << d.error;
        EXPECT_EQ(d.image->width, size.width);
        // Top-down storage shows only in the file's sign; the returned height is positive.
        EXPECT_EQ(d.image->height, size.height < 0 ? -size.height : size.height);
    }
}

}  // namespace
