// The icon maker's output read back two ways: by libpng's own reader, and
// by a reader here (chunks and CRCs checked, the stream inflated by Debian's
// zlib, the row filters undone); every pixel held against the painter's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <png.h>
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

// A file that cannot be opened gives an empty vector rather than an error, so callers must notice
// it themselves: decodePng by its check for 8 bytes, the favicon test by its size check, the
// repeat test by empty().
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG numbers are stored high byte first: 00 00 01 00 is 256. The bytes are widened before the
// shift, as a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// ICO numbers are stored low byte first, the reverse of PNG: 00 01 00 00 is 256.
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
    // `size` goes in as the room in `out` and comes back as the bytes written. A stream one byte
    // too long succeeds here and fails on the size; a longer one runs out of room and fails on the
    // status.
    const int status = uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    if (status != Z_OK || size != expected)
        return false;
    out.resize(size);
    return true;
}

// Rows run from the top down without padding, so pixel (x, y) starts at byte (y * width + x) * 4.
// A reader that stops at a failed ASSERT may leave this half filled; callers check
// HasFatalFailure() before using it.
struct Png {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. With 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then b;
// another order would restore wrong bytes.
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
        // Twelve bytes are the least a chunk can take: 4 of length, 4 of type and 4 of CRC. This
        // must hold before the length is read, and the next check before the data is.
        ASSERT_LE(at + 12, file.size()) << "chunk header past the end";
        const uint32_t length = big32(&file[at]);
        ASSERT_LE(at + 12 + length, file.size()) << "chunk past the end";
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* data = &file[at + 8];
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the 4 extra bytes.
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
            // The IDAT chunks together carry one zlib stream, which may be split at any byte, so
            // they are joined first and inflated after the loop.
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

    // Bytes in a row of pixels. In the inflated stream each row has one more byte in front, its
    // filter type: a 2 x 2 picture has a stride of 8 and inflates to 18 bytes.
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
            // The neighbours are the same channel one pixel (4 bytes) to the left, one row up, and
            // both. They are taken from restored bytes, not filtered ones, so rows must go top
            // down and bytes left to right. Outside the picture they count as 0.
            const int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            // The average is taken in int, so the sum keeps its ninth bit: 200 and 100 give 150,
            // where a sum cut to a byte would give 22.
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2
                                : filter == 4 ? paeth(a, b, c) : 0;
            // Filters work modulo 256, and the cast does the wrapping: 250 + 10 is stored as 4.
            row[x] = static_cast<uint8_t>(in[x] + predicted);
        }
    }
}

// Reads a PNG with libpng's simplified reader, which must find it 8-bit RGBA
// and read it without a warning.
void decodeWithLibpng(const std::vector<uint8_t>& file, Png& png)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // The simplified reader expects a zeroed struct with its version set and refuses another
    // version.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
    // At this point `format` still describes the file. It has to be checked before the next line
    // overwrites it with the wanted output format, to which libpng would convert other pictures.
    EXPECT_EQ(unsigned(PNG_FORMAT_RGBA), image.format) << "8-bit RGBA in the file";
    image.format = PNG_FORMAT_RGBA;
    png.width = image.width;
    png.height = image.height;
    png.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed without gaps, the layout of Png::rgba.
    const bool read = png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr);
    // Comes before the ASSERT, since a failing ASSERT leaves the function at once.
    png_image_free(&image);
    ASSERT_TRUE(read) << image.message;
    // A mere warning still lets the read succeed, so it needs a check of its own.
    EXPECT_EQ(0, image.warning_or_error) << image.message;
}

using PngReader = void (*)(const std::vector<uint8_t>&, Png&);
// Tests loop over this table, so each picture goes through both readers; the name tells in a
// failure which one was at work.
const struct {
    const char* name;
    PngReader read;
} pngReaders[] = {
    {"read here, inflated by zlib", decodePng},
    {"read by libpng", decodeWithLibpng},
};

// Every pixel as expected; the first one that is not, and how many are not.
void expectPixels(const std::vector<uint8_t>& expected, const Png& png)
{
    // The loop indexes both vectors up to expected.size(), so unequal sizes must stop here.
    ASSERT_EQ(expected.size(), png.rgba.size()) << "pixel bytes";
    size_t wrong = 0, first = 0;
    // `wrong++` runs only for a differing pixel and is 0 just once, so `first` keeps the byte
    // offset of the earliest difference while the count goes on.
    for (size_t i = 0; i < expected.size(); i += 4)
        if (std::memcmp(&expected[i], &png.rgba[i], 4) != 0 && wrong++ == 0)
            first = i;
    if (wrong == 0)
        return;
    // From byte offset to position: offset 4100 in a picture 32 wide is pixel 1025, at column 1 of
    // row 32.
    const size_t pixel = first / 4;
    auto rgba = [](const uint8_t* p) {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", "
             + std::to_string(p[3]) + ")";
    };
    ADD_FAILURE() << wrong << " pixels differ; the first at (" << pixel % png.width << ", " << pixel / png.width
                  << "): expected " << rgba(&expected[first]) << ", got " << rgba(&png.rgba[first]);
}

int run(const std::string& command)
{
    // system() returns a wait status, not the exit code, which has to be unpacked. A command that
    // did not exit normally gives -1, which no exit code can equal.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const iconNames[] = {"favicon.ico", "icon-192.png", "icon-512.png", "icon-maskable-512.png"};

// The maker run once, as the build runs it, into a folder of its own.
class IconFiles : public ::testing::Test {
protected:
    // Called once before the first test of the suite, so the tests share one set of files and must
    // leave them unchanged.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char name[] = "/tmp/plon-icons.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        folder = name;
        ASSERT_EQ(0, run(std::string(MAKE_ICONS) + " " + folder));
    }
    static void TearDownTestSuite() { run("rm -rf " + folder); }
    // Static because googletest makes a new fixture object for each test, while the folder must
    // outlast them all.
    static std::string folder;
};
std::string IconFiles::folder;

TEST(IconEncoder, RefusesWhatItCannotWrite)
{
    // One byte short: 4 x 4 pixels of 4 bytes need 64, and 63 are given.
    EXPECT_THROW(encodePngRgba(std::vector<uint8_t>(4 * 4 * 4 - 1), 4, 4), std::invalid_argument);
    EXPECT_THROW(encodePngRgba({}, 0, 0), std::invalid_argument);
    EXPECT_THROW(encodeIco({}), std::invalid_argument);
    // An ICO entry has a single byte for each side, with 0 standing for 256, so 257 cannot be
    // expressed.
    EXPECT_THROW(encodeIco({{257, {1}}}), std::invalid_argument);
    EXPECT_THROW(paintIcon(0, IconShape::Rounded), std::invalid_argument);
}

// Pictures unlike the icons, every byte kept: colour under full transparency,
// every value in every channel, a single row and a single column.
TEST(IconEncoder, KeepsEveryByteOfOddPictures)
{
    // A fixed seed makes the same pictures on each run. The lambda holds it by reference, so each
    // call carries the sequence on and no two pictures start alike.
    uint32_t seed = 7;
    auto noise = [&seed](int width, int height) {
        std::vector<uint8_t> v(size_t(width) * height * 4);
        for (uint8_t& b : v)
            b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        return v;
    };
    std::vector<uint8_t> everyValue;   // 16 x 16: pixel i holds i, 255 - i, i * 7 and i * 13
    // 7 and 13 are odd, so their multiples modulo 256 also pass through all 256 values. Pixel 200
    // becomes 200, 55, 120, 40.
    for (int i = 0; i < 256; i++)
        for (int k : {i, 255 - i, i * 7, i * 13})
            everyValue.push_back(static_cast<uint8_t>(k));
    const struct {
        const char* name;
        int width, height;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"one pixel, colour under alpha 0", 1, 1, {200, 100, 50, 0}},
        {"every value in every channel", 16, 16, everyValue},
        {"one row", 300, 1, noise(300, 1)},
        {"one column", 1, 300, noise(1, 300)},
        {"noise, odd sizes", 37, 23, noise(37, 23)},
    };
    for (const auto& c : cases)
        for (const auto& reader : pngReaders) {
            SCOPED_TRACE(std::string(c.name) + ", " + reader.name);
            Png png;
            reader.read(encodePngRgba(c.rgba, c.width, c.height), png);
            // A failed ASSERT inside the reader returns only from the reader; without this the
            // test would go on with an incomplete picture.
            if (HasFatalFailure())
                return;
            EXPECT_EQ(uint32_t(c.width), png.width);
            EXPECT_EQ(uint32_t(c.height), png.height);
            expectPixels(c.rgba, png);
        }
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
    for (const auto& icon : icons)
        for (const auto& reader : pngReaders) {
            SCOPED_TRACE(std::string(icon.name) + ", " + reader.name);
            Png png;
            reader.read(fileBytes(folder + "/" + icon.name), png);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(uint32_t(icon.size), png.width);
            EXPECT_EQ(uint32_t(icon.size), png.height);
            // The expected pixels are painted afresh here, not loaded from a stored picture. A
            // change to the painter alters both sides, so this guards the encoding and the files,
            // not the look of the icon.
            expectPixels(paintIcon(icon.size, icon.shape), png);
        }
}

TEST_F(IconFiles, FaviconHoldsPngsOf16_32And48Pixels)
{
    const std::vector<uint8_t> ico = fileBytes(folder + "/favicon.ico");
    // A 6-byte header and three 16-byte entries, 54 bytes in all, which covers every fixed index
    // into the directory below.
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
        // Widened to size_t so that two large 32-bit values do not wrap to a small sum. It must
        // pass before the iterators below are formed.
        ASSERT_LE(size_t(offset) + length, ico.size());
        for (const auto& reader : pngReaders) {
            SCOPED_TRACE(reader.name);
            Png png;
            reader.read(std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + length), png);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(uint32_t(sizes[i]), png.width);
            EXPECT_EQ(uint32_t(sizes[i]), png.height);
            expectPixels(paintIcon(sizes[i], IconShape::Rounded), png);
        }
        // The next picture must start where this one ends: with lengths of 300 and 700 the offsets
        // are 54, 354 and 1054. A gap or an overlap fails on the next entry.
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
    // The bounds start inside out, so the first picture pixel sets all four. If there is none, the
    // width comes out as -size and the last two checks fail.
    int left = size, right = -1, top = size, bottom = -1, stray = 0, seeThrough = 0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const uint8_t* p = &png.rgba[(size_t(y) * size + x) * 4];
            seeThrough += p[3] != 255;
            // An exact match: a pixel blended even one step away from the ground colour counts as
            // picture, so soft edges must lie within the circle too.
            const bool ground = p[0] == iconGround.red && p[1] == iconGround.green && p[2] == iconGround.blue;
            if (ground)
                continue;
            // The farthest corner of the pixel must lie in the circle.
            const double dx = std::abs(x + 0.5 - centre) + 0.5, dy = std::abs(y + 0.5 - centre) + 0.5;
            // Each comparison adds 0 or 1. The centre of a 512 icon is 256, between two pixels, so
            // columns 255 and 256 both have dx = 1 and column 0 has 256.
            stray += std::hypot(dx, dy) > radius;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(0, seeThrough) << "a maskable icon is opaque to its edges";
    EXPECT_EQ(0, stray) << "pixels of the picture outside the safe zone";
    // The picture fills most of the zone, not a speck in its middle.
    EXPECT_GE(right - left + 1, 0.55 * size);
    // For a 512 icon the limit is 281.6, so the picture must span at least 282 pixels each way.
    EXPECT_GE(bottom - top + 1, 0.55 * size);
}

TEST_F(IconFiles, RoundedIconIsClearInTheCornersAndShowsTheFloor)
{
    Png png;
    decodePng(fileBytes(folder + "/icon-512.png"), png);
    ASSERT_FALSE(HasFatalFailure());
    const int size = static_cast<int>(png.width);
    auto at = [&](int x, int y) { return &png.rgba[(size_t(y) * size + x) * 4]; };
    // The point (20, 20) asks for rounding that reaches well inside, which clearing just the
    // outermost pixels would not satisfy.
    for (auto corner : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}, {20, 20}})
        EXPECT_EQ(0, at(corner.first, corner.second)[3]) << corner.first << "," << corner.second;
    // Two pixels in from the middle of the top and left sides must already be opaque, so the shape
    // has to reach nearly to the edge.
    for (auto inside : {std::pair{size / 2, size / 2}, {size / 2, 2}, {2, size / 2}})
        EXPECT_EQ(255, at(inside.first, inside.second)[3]) << inside.first << "," << inside.second;
    // The floor's red, green and blue squares, and the ground, each plainly there.
    int red = 0, green = 0, blue = 0, ground = 0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const uint8_t* p = at(x, y);
            // Only pure colours count; blended pixels where squares meet are left out, and the
            // limits below leave room for that.
            red += p[0] == 255 && p[1] == 0 && p[2] == 0;
            green += p[0] == 0 && p[1] == 255 && p[2] == 0;
            blue += p[0] == 0 && p[1] == 0 && p[2] == 255;
            ground += p[0] == iconGround.red && p[1] == iconGround.green && p[2] == iconGround.blue && p[3] == 255;
        }
    // For 512 x 512 this is 2621 pixels, so each colour needs more than that and the ground more
    // than 52420.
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
        // Two absent files would both read as empty and compare equal, so the first is checked for
        // content.
        EXPECT_FALSE(first.empty()) << icon;
        EXPECT_TRUE(first == fileBytes(again + "/" + icon)) << icon << " differs between runs";
    }
    // Exit code 2 stands for wrong usage and 1 for a failed write. The redirection keeps the
    // expected complaints out of the test's output.
    EXPECT_EQ(2, run(std::string(MAKE_ICONS) + " 2>/dev/null")) << "no folder: usage";
    EXPECT_EQ(1, run(std::string(MAKE_ICONS) + " " + again + "/missing/folder 2>/dev/null")) << "a folder that is not there";
    run("rm -rf " + again);
}

} // namespace
