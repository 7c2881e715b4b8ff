// gluBuild2DMipmaps' levels. A picture whose sides are not powers of two is
// first resampled with a box filter, growing or shrinking alike: each new
// pixel's footprint on the old picture averages the pixels it covers, each in
// proportion to the area covered, truncated. Then each level halves the one
// before: 2 x 2 means rounded to nearest, 2 x 1 means (a side down to 1)
// truncated. Arithmetic and rounding are GLU's, checked against libGLU.
#include "mipmaps.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <utility>

namespace {

// One source pixel's share in a resampled pixel, along one side.
struct Tap {
    int index;
    float weight;
};

// The source pixels under destination pixel i's footprint along a side of
// `from` pixels resampled to `to`, each weighted by the length it covers.
std::vector<Tap> taps(int i, int from, int to)
{
    std::vector<Tap> out;
    float step = (float)from / to;
    float low = i * step, high = (i + 1) * step;
    for (float x = low; x < high;) {
        float cell = std::floor(x);
        float part = std::fmin(high, cell + 1) - x;
        out.push_back({std::min((int)cell, from - 1), part});
        x = cell + 1;
    }
    return out;
}

// The picture resampled to width x height, read straight from the caller's
// rows (`stride` bytes apart), so that a large picture is not copied first.
// Each column's taps are the same on every row: worked out once.
MipLevel resample(const unsigned char* pixels, size_t stride, int fromWidth, int fromHeight,
                  int width, int height, int bytesPerPixel)
{
    MipLevel out = {width, height, std::vector<unsigned char>((size_t)width * height * bytesPerPixel)};
    std::vector<std::vector<Tap>> columns(width);
    for (int ox = 0; ox < width; ox++)
        columns[ox] = taps(ox, fromWidth, width);
    for (int oy = 0; oy < height; oy++) {
        std::vector<Tap> rows = taps(oy, fromHeight, height);
        for (int ox = 0; ox < width; ox++) {
            const std::vector<Tap>& cols = columns[ox];
            float sums[4] = {0, 0, 0, 0};
            float area = 0;
            for (const Tap& r : rows)
                for (const Tap& c : cols) {
                    const unsigned char* p = &pixels[(size_t)r.index * stride + (size_t)c.index * bytesPerPixel];
                    float share = r.weight * c.weight;
                    for (int k = 0; k < bytesPerPixel; k++)
                        sums[k] += p[k] * share;
                    area += share;
                }
            unsigned char* q = &out.pixels[((size_t)oy * width + ox) * bytesPerPixel];
            for (int k = 0; k < bytesPerPixel; k++)
                q[k] = (unsigned char)(sums[k] / area);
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
                    (unsigned char)(samples == 4 ? (sum + 2) / 4 : sum / 2);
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

    size_t rowBytes = (size_t)width * bytesPerPixel;
    size_t stride = (rowBytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    int levelWidth = nearestPowerOfTwo(width), levelHeight = nearestPowerOfTwo(height);
    while (levelWidth > maxSize || levelHeight > maxSize) {
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    MipLevel picture;
    if (levelWidth != width || levelHeight != height) {
        picture = resample(pixels, stride, width, height, levelWidth, levelHeight, bytesPerPixel);
    } else {
        picture = {width, height, std::vector<unsigned char>(rowBytes * height)};
        for (int row = 0; row < height; row++)
            std::copy(pixels + row * stride, pixels + row * stride + rowBytes, &picture.pixels[row * rowBytes]);
    }

    levels.push_back(std::move(picture));
    while (levels.back().width > 1 || levels.back().height > 1) {
        MipLevel next = halve(levels.back(), bytesPerPixel);   // before push_back moves the one it reads
        levels.push_back(std::move(next));
    }
    return levels;
}
