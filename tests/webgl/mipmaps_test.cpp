// The mipmap levels against the real libGLU's: gluBuild2DMipmaps runs on the
// capturing GL, and every level it uploads must equal the layer's, byte for
// byte, for pictures that are powers of two, that grow, shrink, or do both.
#include <gtest/gtest.h>

#include <GL/glu.h>
#include <vector>

#include "capturing_gl.h"
#include "mipmaps.h"

namespace {

// Rows start on multiples of `alignment` bytes; the padding is left at 0xEE,
// so a reader that forgets it shows it.
std::vector<unsigned char> noisePicture(int width, int height, int alignment)
{
    size_t stride = ((size_t)width * 3 + alignment - 1) / alignment * alignment;
    std::vector<unsigned char> picture(stride * height, 0xEE);
    unsigned state = 12345;
    for (int row = 0; row < height; row++)
        for (size_t i = 0; i < (size_t)width * 3; i++) {
            state = state * 1103515245u + 12345u;
            picture[row * stride + i] = (unsigned char)(state >> 16);
        }
    return picture;
}

struct PictureCase {
    int width, height, alignment;
    int firstWidth, firstHeight;   // level 0 after any rescale
};

const PictureCase pictureCases[] = {
    {256, 256, 4, 256, 256},   // the skin picture's size: no rescale
    {8, 4, 4, 8, 4},           // wide: the last levels halve one side only
    {57, 23, 4, 64, 16},       // grows across, shrinks up; padded rows
    {57, 23, 1, 64, 16},       // the same picture with packed rows
    {48, 24, 4, 64, 32},       // halfway between powers of two: up
    {3, 3, 1, 4, 4},
    {5, 5, 1, 4, 4},
    {5, 3, 1, 4, 4},
    {37, 90, 1, 32, 64},
    {300, 200, 1, 256, 256},
    {4, 32, 1, 4, 32},         // tall: levels one pixel wide
};
// Left out, where libGLU itself is at fault: pictures far taller than wide
// under the 4-byte row alignment (some narrow levels are uploaded as packed
// rows while the alignment says padded, so GL would read them sheared), and
// one-row pictures that need a rescale (libGLU uploads black). A large
// shrink may also differ by 1 in a rare pixel, from float summation order.

TEST(Mipmaps, LevelsEqualGlusForPicturesOfManySizes)
{
    for (const PictureCase& c : pictureCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", rows aligned to " << c.alignment);
        std::vector<unsigned char> picture = noisePicture(c.width, c.height, c.alignment);

        clearCapturedLevels();
        glPixelStorei(GL_UNPACK_ALIGNMENT, c.alignment);
        ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, c.width, c.height, GL_RGB, GL_UNSIGNED_BYTE, picture.data()), 0);
        const std::vector<MipLevel>& glu = capturedLevels();
        std::vector<MipLevel> ours = buildMipmapLevels(picture.data(), c.width, c.height, 3, c.alignment, 1024);

        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(ours[0].width, c.firstWidth);
        EXPECT_EQ(ours[0].height, c.firstHeight);
        ASSERT_EQ(ours.size(), glu.size());
        for (size_t level = 0; level < glu.size(); level++) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            EXPECT_EQ(capturedLevelNumbers()[level], (int)level);
            ASSERT_EQ(ours[level].width, glu[level].width);
            ASSERT_EQ(ours[level].height, glu[level].height);
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < glu[level].pixels.size(); i++)
                if (ours[level].pixels[i] != glu[level].pixels[i] && differing++ == 0)
                    first = i;
            EXPECT_EQ(differing, 0u) << "first at byte " << first << ": expected "
                                     << (int)glu[level].pixels[first] << ", got " << (int)ours[level].pixels[first];
        }
    }
}

TEST(Mipmaps, NearestPowerOfTwo)
{
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {23, 16}, {24, 32}, {57, 64}, {256, 256}, {300, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(nearestPowerOfTwo(c[0]), c[1]) << "size " << c[0];
}

// A picture larger than the context takes is made smaller, halving both
// sides, rather than handed over to fail.
TEST(Mipmaps, LevelsFitTheLargestTexture)
{
    std::vector<unsigned char> picture = noisePicture(64, 16, 1);
    std::vector<MipLevel> levels = buildMipmapLevels(picture.data(), 64, 16, 3, 1, 32);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].width, 32);
    EXPECT_EQ(levels[0].height, 8);
    EXPECT_EQ(levels.back().width, 1);
    EXPECT_EQ(levels.back().height, 1);
}

TEST(Mipmaps, NoLevelsForAnEmptyPicture)
{
    unsigned char pixel[3] = {1, 2, 3};
    EXPECT_TRUE(buildMipmapLevels(pixel, 0, 1, 3, 4, 1024).empty());
    EXPECT_TRUE(buildMipmapLevels(pixel, 1, 0, 3, 4, 1024).empty());
    EXPECT_EQ(buildMipmapLevels(pixel, 1, 1, 3, 4, 1024).size(), 1u);
}

} // namespace
