// The scaler: the sizes pictures people hold are worn at, and the levels it
// gives on patterns whose box means are known by hand; the mean level of a
// 12 MP picture kept, and a fine checkerboard averaged, not aliased.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "box_scaler.h"

namespace {

TEST(BoxScaler, SizesKeepTheShape)
{
    struct Case {
        const char* what;
        PictureSize stored, worn;
    } cases[] = {
        {"12 MP landscape photo", {4032, 3024}, {2048, 1536}},
        {"12 MP portrait photo", {3024, 4032}, {1536, 2048}},
        {"48 MP photo", {8000, 6000}, {2048, 1536}},
        {"square", {4096, 4096}, {2048, 2048}},
        {"4K screenshot", {3840, 2160}, {2048, 1152}},
        {"wide panorama", {16000, 2000}, {2048, 256}},
        {"tall strip: 7 * 2048 / 3000 = 4.78", {7, 3000}, {5, 2048}},
        {"a half rounds up: 3 * 2048 / 4096 = 1.5", {4096, 3}, {2048, 2}},
        {"a line: 1 * 2048 / 16384 rounds to 0, kept at 1", {16384, 1}, {2048, 1}},
        {"2048 on its longest side: as it is", {2048, 1000}, {2048, 1000}},
        {"small: as it is", {256, 256}, {256, 256}},
        {"one past: 1024 * 2048 / 2049 = 1023.5002", {2049, 1024}, {2048, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureSize worn = scaledSize(c.stored);
        EXPECT_EQ(worn.width, c.worn.width);
        EXPECT_EQ(worn.height, c.worn.height);
    }
}

// A picture whose every channel is level(x, y).
template <typename Level>
PictureRows patterned(int width, int height, Level level)
{
    PictureRows rows{width, height, (unsigned char*)malloc((size_t)width * height * 3)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++)
                rows.data[((size_t)y * width + x) * 3 + c] = level(x, y, c);
    return rows;
}

int levelAt(const PictureRows& rows, int x, int y, int c)
{
    return rows.data[((size_t)y * rows.width + x) * 3 + c];
}

PictureRows scaled(const PictureRows& from)
{
    PictureRows to{};
    EXPECT_TRUE(scaleDown(from, scaledSize({from.width, from.height}), &to));
    return to;
}

TEST(BoxScaler, HalvingAveragesEachTwoByTwoBlock)
{
    // Columns alternate 0 / 100, rows add 0 / 50: every 2 x 2 block is
    // 0, 100, 50, 150, mean 75. The blue channel, 255 in one pixel of four,
    // has the mean 63.75, rounded to 64.
    PictureRows from = patterned(4096, 2, [](int x, int y, int c) {
        return (unsigned char)(c < 2 ? x % 2 * 100 + y * 50 : x % 2 == 1 && y == 1 ? 255 : 0);
    });
    PictureRows to = scaled(from);
    ASSERT_EQ(to.width, 2048);
    ASSERT_EQ(to.height, 1);
    for (int x = 0; x < to.width; x++) {
        ASSERT_EQ(levelAt(to, x, 0, 0), 75) << "at x " << x;
        ASSERT_EQ(levelAt(to, x, 0, 2), 64) << "at x " << x;
    }
    free(from.data);
    free(to.data);
}

TEST(BoxScaler, AThirdOffTakesPartlyCoveredPixelsByTheirShare)
{
    // 3072 -> 2048: each scaled pixel covers 1.5 stored ones. Stored columns
    // alternate 0 / 255, so scaled pixels 0..3 cover [0, 1.5) = 0 and half of
    // 255: 85; [1.5, 3) = half of 255 and 0: 85; [3, 4.5): 255 and half of 0:
    // 170; [4.5, 6): 170; then again. The three rows (all alike) become two.
    PictureRows from = patterned(3072, 3, [](int x, int, int) { return (unsigned char)(x % 2 * 255); });
    PictureRows to = scaled(from);
    ASSERT_EQ(to.width, 2048);
    ASSERT_EQ(to.height, 2);
    const int repeat[4] = {85, 85, 170, 170};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < to.width; x++)
            ASSERT_EQ(levelAt(to, x, y, 1), repeat[x % 4]) << "at (" << x << ", " << y << ")";
    free(from.data);
    free(to.data);
}

TEST(BoxScaler, TwelveMegapixelsKeepTheirMeanAndACheckerboardTurnsGrey)
{
    // Levels from a fixed pseudo-random sequence in red and green, and a
    // one-pixel checkerboard of 0 and 255 in blue. Nearest or bilinear
    // sampling would give the checkerboard back as 0 and 255 (or stripes);
    // the box mean of any 1.97 x 1.97 area of it is within 33 of 127.5.
    uint32_t seed = 12345;
    PictureRows from = patterned(4032, 3024, [&seed](int x, int y, int c) {
        if (c == 2)
            return (unsigned char)((x + y) % 2 * 255);
        seed = seed * 1664525u + 1013904223u;
        return (unsigned char)(seed >> 24);
    });
    PictureRows to = scaled(from);
    ASSERT_EQ(to.width, 2048);
    ASSERT_EQ(to.height, 1536);
    for (int c = 0; c < 2; c++) {
        double inSum = 0, outSum = 0;
        for (size_t i = c; i < (size_t)from.width * from.height * 3; i += 3)
            inSum += from.data[i];
        for (size_t i = c; i < (size_t)to.width * to.height * 3; i += 3)
            outSum += to.data[i];
        double inMean = inSum / ((double)from.width * from.height), outMean = outSum / ((double)to.width * to.height);
        EXPECT_NEAR(outMean, inMean, 0.01) << "channel " << c;
    }
    int lowest = 255, highest = 0;
    for (int y = 0; y < to.height; y++)
        for (int x = 0; x < to.width; x++) {
            lowest = std::min(lowest, levelAt(to, x, y, 2));
            highest = std::max(highest, levelAt(to, x, y, 2));
        }
    EXPECT_GE(lowest, 127 - 33);
    EXPECT_LE(highest, 128 + 33);
    free(from.data);
    free(to.data);
}

}  // namespace
