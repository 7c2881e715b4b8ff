// gluBuild2DMipmaps' levels. A picture whose sides are not powers of two is
// first resampled with a box filter: each new pixel is the area-weighted mean
// of the old pixels its footprint covers (a one-pixel footprint when growing).
// Then each level halves the one before, averaging 2 x 2 pixels (2 x 1 once a
// side is down to 1), rounded to nearest.
#include "mipmaps.h"

#include <cmath>

namespace {

MipLevel resample(const MipLevel& in, int width, int height, int bytesPerPixel)
{
    MipLevel out = {width, height, std::vector<unsigned char>((size_t)width * height * bytesPerPixel)};
    float stepX = (float)in.width / width, stepY = (float)in.height / height;
    for (int oy = 0; oy < height; oy++) {
        float centreY = stepY * (oy + 0.5f);
        float halfY = in.height > height ? stepY / 2 : 0.5f;
        float lowY = centreY - halfY, highY = centreY + halfY;
        for (int ox = 0; ox < width; ox++) {
            float centreX = stepX * (ox + 0.5f);
            float halfX = in.width > width ? stepX / 2 : 0.5f;
            float lowX = centreX - halfX, highX = centreX + halfX;
            float sums[4] = {0, 0, 0, 0};
            float area = 0;
            for (float y = lowY; y < highY;) {
                float yCell = std::floor(y);
                float yPart = std::fmin(highY, yCell + 1) - y;
                int row = ((int)yCell % in.height + in.height) % in.height;
                for (float x = lowX; x < highX;) {
                    float xCell = std::floor(x);
                    float xPart = std::fmin(highX, xCell + 1) - x;
                    int col = ((int)xCell % in.width + in.width) % in.width;
                    float weight = xPart * yPart;
                    const unsigned char* p = &in.pixels[((size_t)row * in.width + col) * bytesPerPixel];
                    for (int c = 0; c < bytesPerPixel; c++)
                        sums[c] += p[c] * weight;
                    area += weight;
                    x = xCell + 1;
                }
                y = yCell + 1;
            }
            unsigned char* q = &out.pixels[((size_t)oy * width + ox) * bytesPerPixel];
            for (int c = 0; c < bytesPerPixel; c++)
                q[c] = (unsigned char)((sums[c] + 0.5f) / area);
        }
    }
    return out;
}

MipLevel halve(const MipLevel& in, int bytesPerPixel)
{
    // Along a side already down to 1 the two samples are the same pixel.
    int dx = in.width > 1 ? 1 : 0, dy = in.height > 1 ? 1 : 0;
    int samples = (1 + dx) * (1 + dy);
    MipLevel out = {in.width > 1 ? in.width / 2 : 1, in.height > 1 ? in.height / 2 : 1, {}};
    out.pixels.resize((size_t)out.width * out.height * bytesPerPixel);
    auto at = [&](int col, int row, int c) {
        return (int)in.pixels[((size_t)row * in.width + col) * bytesPerPixel + c];
    };
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            int x0 = x * (1 + dx), y0 = y * (1 + dy);
            for (int c = 0; c < bytesPerPixel; c++) {
                int sum = at(x0, y0, c) + at(x0 + dx, y0 + dy, c);
                if (samples == 4)
                    sum += at(x0 + dx, y0, c) + at(x0, y0 + dy, c);
                out.pixels[((size_t)y * out.width + x) * bytesPerPixel + c] =
                    (unsigned char)((sum + samples / 2) / samples);
            }
        }
    return out;
}

} // namespace

int nearestPowerOfTwo(int size)
{
    int power = 1;
    while (power * 2 <= size)
        power *= 2;
    return size - power < power * 2 - size ? power : power * 2;
}

std::vector<MipLevel> buildMipmapLevels(const unsigned char* pixels, int width, int height,
                                        int bytesPerPixel, int rowAlignment, int maxSize)
{
    std::vector<MipLevel> levels;
    if (width < 1 || height < 1 || bytesPerPixel < 1 || bytesPerPixel > 4 || rowAlignment < 1)
        return levels;

    MipLevel picture = {width, height, std::vector<unsigned char>((size_t)width * height * bytesPerPixel)};
    size_t rowBytes = (size_t)width * bytesPerPixel;
    size_t stride = (rowBytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    for (int row = 0; row < height; row++)
        for (size_t i = 0; i < rowBytes; i++)
            picture.pixels[row * rowBytes + i] = pixels[row * stride + i];

    int levelWidth = nearestPowerOfTwo(width), levelHeight = nearestPowerOfTwo(height);
    while (levelWidth > maxSize || levelHeight > maxSize) {
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    if (levelWidth != width || levelHeight != height)
        picture = resample(picture, levelWidth, levelHeight, bytesPerPixel);

    levels.push_back(picture);
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(halve(levels.back(), bytesPerPixel));
    return levels;
}
