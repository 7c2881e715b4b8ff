// The icon maker's output read back with another implementation where there
// is one: Debian's zlib inflates our zlib streams and checks our CRCs; the
// PNG filters are undone here, and the pixels held against the painter's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icon_painter.h"
#include "ico_writer.h"
#include "png_writer.h"

namespace {

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t little32(const uint8_t* p)
{
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t little16(const uint8_t* p)
{
    return p[0] | (uint32_t(p[1]) << 8);
}

// Inflates a whole zlib stream with zlib; false unless it is complete and
// holds exactly `expected` bytes.
bool inflateExactly(const std::vector<uint8_t>& stream, size_t expected, std::vector<uint8_t>& out)
{
    out.assign(expected + 1, 0);   // one spare byte: a longer stream shows as a wrong size
    uLongf size = static_cast<uLongf>(out.size());
    const int status = uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    if (status != Z_OK || size != expected)
        return false;
    out.resize(size);
    return true;
}

struct Png {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Reads an 8-bit RGBA PNG: signature, chunks (every CRC), IHDR first and
// IEND last, the IDAT stream inflated and unfiltered.
void decodePng(const std::vector<uint8_t>& file, Png& png)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(file.size(), 8u);
    ASSERT_EQ(0, std::memcmp(file.data(), signature, 8)) << "PNG signature";
    std::vector<std::string> types;
    std::vector<uint8_t> idat;
    size_t at = 8;
    while (at < file.size()) {
        ASSERT_LE(at + 12, file.size()) << "chunk header past the end";
        const uint32_t length = big32(&file[at]);
        ASSERT_LE(at + 12 + length, file.size()) << "chunk past the end";
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* data = &file[at + 8];
        const uLong crc = crc32(crc32(0, nullptr, 0), &file[at + 4], length + 4);
        EXPECT_EQ(crc, big32(&file[at + 8 + length])) << "CRC of chunk " << type;
        if (type == "IHDR") {
            ASSERT_EQ(13u, length);
            png.width = big32(data);
            png.height = big32(data + 4);
            EXPECT_EQ(8, data[8]) << "bit depth";
            EXPECT_EQ(6, data[9]) << "colour type: RGBA";
            EXPECT_EQ(0, data[10]);
            EXPECT_EQ(0, data[11]);
            EXPECT_EQ(0, data[12]) << "not interlaced";
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        } else if (type == "IEND") {
            EXPECT_EQ(0u, length);
        }
        types.push_back(type);
        at += 12 + length;
    }
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ("IHDR", types.front());
    EXPECT_EQ("IEND", types.back());
    ASSERT_GT(png.width, 0u);
    ASSERT_GT(png.height, 0u);

    const size_t stride = png.width * 4;
    std::vector<uint8_t> filtered;
    ASSERT_TRUE(inflateExactly(idat, (stride + 1) * png.height, filtered)) << "IDAT does not inflate to the rows";
    png.rgba.assign(stride * png.height, 0);
    for (uint32_t y = 0; y < png.height; y++) {
        const uint8_t filter = filtered[y * (stride + 1)];
        ASSERT_LE(filter, 4) << "row " << y;
        const uint8_t* in = &filtered[y * (stride + 1) + 1];
        uint8_t* row = &png.rgba[y * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; x++) {
            const int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2
                                : filter == 4 ? paeth(a, b, c) : 0;
            row[x] = static_cast<uint8_t>(in[x] + predicted);
        }
    }
}

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const iconNames[] = {"favicon.ico", "icon-192.png", "icon-512.png", "icon-maskable-512.png"};

// The maker run once, as the build runs it, into a folder of its own.
class IconFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char name[] = "/tmp/plon-icons.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        folder = name;
        ASSERT_EQ(0, run(std::string(MAKE_ICONS) + " " + folder));
    }
    static void TearDownTestSuite() { run("rm -rf " + folder); }
    static std::string folder;
};
std::string IconFiles::folder;

TEST(IconEncoder, ChecksumsMatchKnownValuesAndZlibs)
{
    const std::string check = "123456789", wiki = "Wikipedia";
    EXPECT_EQ(0xCBF43926u, crc32Of(reinterpret_cast<const uint8_t*>(check.data()), check.size()));
    EXPECT_EQ(0x11E60398u, adler32Of(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()));
    std::vector<uint8_t> noise(100000);
    uint32_t seed = 12345;
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    EXPECT_EQ(crc32(0, noise.data(), static_cast<uInt>(noise.size())), crc32Of(noise.data(), noise.size()));
    EXPECT_EQ(adler32(1, noise.data(), static_cast<uInt>(noise.size())), adler32Of(noise.data(), noise.size()));
    // Carried on across pieces, as chunks are checked.
    EXPECT_EQ(crc32Of(noise.data(), noise.size()), crc32Of(noise.data() + 500, noise.size() - 500, crc32Of(noise.data(), 500)));
}

TEST(IconEncoder, DeflateRoundTripsThroughZlib)
{
    uint32_t seed = 99;
    auto noise = [&seed](size_t n) {
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v)
            b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        return v;
    };
    std::vector<uint8_t> everyByte;
    for (int i = 0; i < 3 * 256; i++)
        everyByte.push_back(static_cast<uint8_t>(i * 7));
    std::vector<uint8_t> farRepeat = noise(32768);   // the same 32 KiB again: matches at the longest distance
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.end());
    std::vector<uint8_t> textLike;
    for (int i = 0; i < 2000; i++)
        for (char c : std::string("walk, wave, turn; ") + std::to_string(i))
            textLike.push_back(static_cast<uint8_t>(c));

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        double largestRatio;   // compressed size over input size at most
    };
    const Case cases[] = {
        {"empty", {}, 100},
        {"one byte", {42}, 100},
        {"a run longer than a match", std::vector<uint8_t>(100000, 7), 0.01},
        {"every byte value", everyByte, 1.2},
        {"noise", noise(100000), 1.13},   // 8 or 9 bits a literal, and the wrapping
        {"noise repeated at 32768", farRepeat, 0.6},
        {"text", textLike, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> stream = zlibCompress(c.data);
        ASSERT_GE(stream.size(), 2u);
        EXPECT_EQ(0, (stream[0] * 256 + stream[1]) % 31) << "zlib header check bits";
        std::vector<uint8_t> back;
        ASSERT_TRUE(inflateExactly(stream, c.data.size(), back));
        EXPECT_TRUE(back == c.data);
        if (!c.data.empty()) {
            EXPECT_LE(stream.size(), c.largestRatio * c.data.size());
        }
    }
}

TEST(IconEncoder, RefusesWhatItCannotWrite)
{
    EXPECT_THROW(encodePngRgba(std::vector<uint8_t>(4 * 4 * 4 - 1), 4, 4), std::invalid_argument);
    EXPECT_THROW(encodePngRgba({}, 0, 0), std::invalid_argument);
    EXPECT_THROW(encodeIco({}), std::invalid_argument);
    EXPECT_THROW(encodeIco({{257, {1}}}), std::invalid_argument);
    EXPECT_THROW(paintIcon(0, IconShape::Rounded), std::invalid_argument);
}

TEST_F(IconFiles, PngsHoldThePaintersPixels)
{
    const struct {
        const char* name;
        int size;
        IconShape shape;
    } icons[] = {
        {"icon-192.png", 192, IconShape::Rounded},
        {"icon-512.png", 512, IconShape::Rounded},
        {"icon-maskable-512.png", 512, IconShape::FullBleed},
    };
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        Png png;
        decodePng(fileBytes(folder + "/" + icon.name), png);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(uint32_t(icon.size), png.width);
        EXPECT_EQ(uint32_t(icon.size), png.height);
        EXPECT_TRUE(png.rgba == paintIcon(icon.size, icon.shape)) << "pixels differ from the painter's";
    }
}

TEST_F(IconFiles, FaviconHoldsPngsOf16_32And48Pixels)
{
    const std::vector<uint8_t> ico = fileBytes(folder + "/favicon.ico");
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(0u, little16(&ico[0])) << "reserved";
    EXPECT_EQ(1u, little16(&ico[2])) << "an icon";
    ASSERT_EQ(3u, little16(&ico[4]));
    size_t expectedOffset = 6 + 3 * 16;
    const int sizes[] = {16, 32, 48};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(sizes[i]);
        const uint8_t* entry = &ico[6 + 16 * i];
        EXPECT_EQ(sizes[i], entry[0]);
        EXPECT_EQ(sizes[i], entry[1]);
        EXPECT_EQ(1u, little16(entry + 4)) << "planes";
        EXPECT_EQ(32u, little16(entry + 6)) << "bits per pixel";
        const uint32_t length = little32(entry + 8), offset = little32(entry + 12);
        EXPECT_EQ(expectedOffset, offset) << "pictures one after another";
        ASSERT_LE(size_t(offset) + length, ico.size());
        Png png;
        decodePng(std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + length), png);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(uint32_t(sizes[i]), png.width);
        EXPECT_EQ(uint32_t(sizes[i]), png.height);
        EXPECT_TRUE(png.rgba == paintIcon(sizes[i], IconShape::Rounded));
        expectedOffset = offset + length;
    }
    EXPECT_EQ(ico.size(), expectedOffset) << "nothing after the last picture";
}

TEST_F(IconFiles, MaskableIconKeepsItsPictureInTheSafeZone)
{
    Png png;
    decodePng(fileBytes(folder + "/icon-maskable-512.png"), png);
    ASSERT_FALSE(HasFatalFailure());
    const int size = static_cast<int>(png.width);
    const double radius = safeZoneRadius * size, centre = size / 2.0;
    int left = size, right = -1, top = size, bottom = -1, stray = 0, seeThrough = 0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const uint8_t* p = &png.rgba[(size_t(y) * size + x) * 4];
            seeThrough += p[3] != 255;
            const bool ground = p[0] == iconGround.red && p[1] == iconGround.green && p[2] == iconGround.blue;
            if (ground)
                continue;
            // The farthest corner of the pixel must lie in the circle.
            const double dx = std::abs(x + 0.5 - centre) + 0.5, dy = std::abs(y + 0.5 - centre) + 0.5;
            stray += std::hypot(dx, dy) > radius;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(0, seeThrough) << "a maskable icon is opaque to its edges";
    EXPECT_EQ(0, stray) << "pixels of the picture outside the safe zone";
    // The picture fills most of the zone, not a speck in its middle.
    EXPECT_GE(right - left + 1, 0.55 * size);
    EXPECT_GE(bottom - top + 1, 0.55 * size);
}

TEST_F(IconFiles, RoundedIconIsClearInTheCornersAndShowsTheFloor)
{
    Png png;
    decodePng(fileBytes(folder + "/icon-512.png"), png);
    ASSERT_FALSE(HasFatalFailure());
    const int size = static_cast<int>(png.width);
    auto at = [&](int x, int y) { return &png.rgba[(size_t(y) * size + x) * 4]; };
    for (auto corner : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}, {20, 20}})
        EXPECT_EQ(0, at(corner.first, corner.second)[3]) << corner.first << "," << corner.second;
    for (auto inside : {std::pair{size / 2, size / 2}, {size / 2, 2}, {2, size / 2}})
        EXPECT_EQ(255, at(inside.first, inside.second)[3]) << inside.first << "," << inside.second;
    // The floor's red, green and blue squares, and the ground, each plainly there.
    int red = 0, green = 0, blue = 0, ground = 0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const uint8_t* p = at(x, y);
            red += p[0] == 255 && p[1] == 0 && p[2] == 0;
            green += p[0] == 0 && p[1] == 255 && p[2] == 0;
            blue += p[0] == 0 && p[1] == 0 && p[2] == 255;
            ground += p[0] == iconGround.red && p[1] == iconGround.green && p[2] == iconGround.blue && p[3] == 255;
        }
    const int onePercent = size * size / 100;
    EXPECT_GT(red, onePercent);
    EXPECT_GT(green, onePercent);
    EXPECT_GT(blue, onePercent);
    EXPECT_GT(ground, 20 * onePercent);
}

TEST_F(IconFiles, MakerWritesTheSameBytesAgainAndReportsErrors)
{
    char name[] = "/tmp/plon-icons-again.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    const std::string again = name;
    ASSERT_EQ(0, run(std::string(MAKE_ICONS) + " " + again));
    for (const char* icon : iconNames) {
        const std::vector<uint8_t> first = fileBytes(folder + "/" + icon);
        EXPECT_FALSE(first.empty()) << icon;
        EXPECT_TRUE(first == fileBytes(again + "/" + icon)) << icon << " differs between runs";
    }
    EXPECT_EQ(2, run(std::string(MAKE_ICONS) + " 2>/dev/null")) << "no folder: usage";
    EXPECT_EQ(1, run(std::string(MAKE_ICONS) + " " + again + "/missing/folder 2>/dev/null")) << "a folder that is not there";
    run("rm -rf " + again);
}

} // namespace
