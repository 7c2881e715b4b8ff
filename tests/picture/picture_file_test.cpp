// loadPictureFile, --picture's reader, on files written here: a BMP the
// reader takes comes back exactly as loadBmpImage gives it, with nothing said;
// a PNG with transparency laid over black; a JPEG photo stored sideways with
// an EXIF orientation, scaled and turned upright; a V5 BMP; and files nothing
// reads (and a classic BMP the reader refuses), refused with the reader's own
// message and nothing else in the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "picture_file.h"
#include "picture_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;

class PictureFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/picture-file-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        for (const std::string& file : files)
            std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string& name)
    {
        files.push_back(dir + "/" + name);
        return files.back();
    }
    std::string dir;
    std::vector<std::string> files;
};

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// What loadPictureFile wrote to standard error, and the picture (or nullptr).
struct Loaded {
    RgbImage* image;
    std::string stderrText;
};

Loaded load(const std::string& path)
{
    testing::internal::CaptureStderr();
    RgbImage* image = loadPictureFile(path.c_str());
    return {image, testing::internal::GetCapturedStderr()};
}

// Shown pixel (x, y) from the top left.
const unsigned char* shownAt(const RgbImage* image, int x, int y)
{
    return image->data + ((size_t)(image->height - 1 - y) * image->width + x) * 3;
}

void expectNear(const unsigned char* got, int r, int g, int b, int tolerance, const char* where)
{
    EXPECT_TRUE(std::abs(got[0] - r) <= tolerance && std::abs(got[1] - g) <= tolerance && std::abs(got[2] - b) <= tolerance)
        << where << ": expected (" << r << ", " << g << ", " << b << ") +/- " << tolerance << ", got (" << (int)got[0]
        << ", " << (int)got[1] << ", " << (int)got[2] << ")";
}

TEST_F(PictureFile, ABmpTheReaderTakesIsItsPictureAndNothingIsSaid)
{
    std::string file = std::string(BMP_FIXTURE_DIR) + "/rgb24-bmp3-5x3.bmp";
    Loaded loaded = load(file);
    RgbImage* reader = loadBmpImage(file.c_str());
    ASSERT_NE(loaded.image, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(loaded.stderrText, "");
    ASSERT_EQ(loaded.image->width, reader->width);
    ASSERT_EQ(loaded.image->height, reader->height);
    EXPECT_EQ(std::memcmp(loaded.image->data, reader->data, (size_t)reader->width * reader->height * 3), 0);
    freeRgbImage(loaded.image);
    freeRgbImage(reader);
}

TEST_F(PictureFile, APngWithTransparencyIsLaidOverBlack)
{
    // Five pixels, RGBA: level * alpha / 255 rounded; 255 and 0 exactly.
    const unsigned char rgba[5 * 4] = {
        200, 100, 50, 128,   // 100.4, 50.2, 25.1 -> 100, 50, 25
        255, 255, 255, 1,    // 1.0 -> 1
        1, 1, 1, 128,        // 0.502 -> 1
        1, 1, 1, 127,        // 0.498 -> 0
        10, 20, 30, 255,     // opaque: as it is
    };
    Bytes png = pngBytes(5, 1, 4, rgba);
    ASSERT_FALSE(png.empty());
    std::string file = path("see-through.png");
    writeFile(file, png);
    Loaded loaded = load(file);
    ASSERT_NE(loaded.image, nullptr) << loaded.stderrText;
    EXPECT_EQ(loaded.stderrText, "dancing-plon: " + file +
                                     " is not a BMP the reader takes (Image file conversion error.); decoded as a PNG, "
                                     "5 x 1, its transparent parts laid over black.\n");
    const int expected[5][3] = {{100, 50, 25}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {10, 20, 30}};
    for (int x = 0; x < 5; x++)
        expectNear(shownAt(loaded.image, x, 0), expected[x][0], expected[x][1], expected[x][2], 0,
                   ("pixel " + std::to_string(x)).c_str());
    freeRgbImage(loaded.image);
}

// A JPEG of a sideways photo, its quarters red, green, blue and white as
// stored (top left, top right, bottom left, bottom right), and an APP1
// segment after SOI saying orientation 6: shown a quarter turned clockwise.
Bytes sidewaysJpeg(int width, int height, bool withOrientation)
{
    std::vector<unsigned char> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            unsigned char* p = &rgb[((size_t)y * width + x) * 3];
            bool right = x >= width / 2, bottom = y >= height / 2;
            p[0] = right == bottom ? 255 : 0;   // red, white
            p[1] = right ? 255 : 0;             // green, white
            p[2] = bottom ? 255 : 0;            // blue, white
        }
    Bytes jpeg = jpegBytes(width, height, rgb.data(), 95);
    EXPECT_FALSE(jpeg.empty());
    if (!withOrientation)
        return jpeg;
    const unsigned char app1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,   // length 34
        'M', 'M', 0, 42, 0, 0, 0, 8,                        // big-endian TIFF, IFD0 at 8
        0, 1,                                               // one entry:
        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,           // orientation, SHORT, 1, value 6
        0, 0, 0, 0,                                         // no next IFD
    };
    jpeg.insert(jpeg.begin() + 2, app1, app1 + sizeof app1);
    return jpeg;
}

TEST_F(PictureFile, ASidewaysJpegIsScaledAndTurnedUpright)
{
    std::string file = path("sideways.jpg");
    writeFile(file, sidewaysJpeg(3000, 2000, true));
    Loaded loaded = load(file);
    ASSERT_NE(loaded.image, nullptr) << loaded.stderrText;
    EXPECT_EQ(loaded.stderrText, "dancing-plon: " + file +
                                     " is not a BMP the reader takes (Image file conversion error.); decoded as a JPEG, "
                                     "3000 x 2000, turned a quarter clockwise as its EXIF orientation (6) says, "
                                     "scaled to 1365 x 2048.\n");
    ASSERT_EQ(loaded.image->width, 1365);   // round(2000 * 2048 / 3000)
    ASSERT_EQ(loaded.image->height, 2048);
    // Turned clockwise: the stored bottom left (blue) comes to the top left,
    // the stored top left (red) to the top right.
    int w = loaded.image->width, h = loaded.image->height;
    expectNear(shownAt(loaded.image, 10, 10), 0, 0, 255, 8, "top left");
    expectNear(shownAt(loaded.image, w - 11, 10), 255, 0, 0, 8, "top right");
    expectNear(shownAt(loaded.image, 10, h - 11), 255, 255, 255, 8, "bottom left");
    expectNear(shownAt(loaded.image, w - 11, h - 11), 0, 255, 0, 8, "bottom right");
    freeRgbImage(loaded.image);
}

TEST_F(PictureFile, AJpegWithoutOrientationIsWornAsStored)
{
    std::string file = path("plain.jpg");
    writeFile(file, sidewaysJpeg(64, 32, false));
    Loaded loaded = load(file);
    ASSERT_NE(loaded.image, nullptr) << loaded.stderrText;
    EXPECT_EQ(loaded.stderrText, "dancing-plon: " + file +
                                     " is not a BMP the reader takes (Image file conversion error.); decoded as a JPEG, "
                                     "64 x 32.\n");
    ASSERT_EQ(loaded.image->width, 64);
    ASSERT_EQ(loaded.image->height, 32);
    expectNear(shownAt(loaded.image, 2, 2), 255, 0, 0, 8, "top left");
    expectNear(shownAt(loaded.image, 61, 29), 255, 255, 255, 8, "bottom right");
    freeRgbImage(loaded.image);
}

TEST_F(PictureFile, AVersion5BmpTheReaderRefusesIsDecoded)
{
    // ImageMagick's 5 x 3 picture with the 124-byte header; the reader's
    // fixture test holds its pixels, the same as the 40-byte one's.
    std::string v5 = std::string(BMP_FIXTURE_DIR) + "/v5-bmp-5x3.bmp";
    Loaded loaded = load(v5);
    ASSERT_NE(loaded.image, nullptr) << loaded.stderrText;
    EXPECT_EQ(loaded.stderrText, "dancing-plon: " + v5 +
                                     " is not a BMP the reader takes (Unknown DIB file format.); decoded as a BMP, "
                                     "5 x 3.\n");
    RgbImage* reference = loadBmpImage((std::string(BMP_FIXTURE_DIR) + "/rgb24-bmp3-5x3.bmp").c_str());
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(loaded.image->width, 5);
    ASSERT_EQ(loaded.image->height, 3);
    EXPECT_EQ(std::memcmp(loaded.image->data, reference->data, 5 * 3 * 3), 0);
    freeRgbImage(loaded.image);
    freeRgbImage(reference);
}

TEST_F(PictureFile, FilesNothingReadsGetTheReadersMessage)
{
    const unsigned char grey[16 * 16 * 3] = {};
    Bytes png = pngBytes(16, 16, 3, grey);
    ASSERT_FALSE(png.empty());
    std::string text = path("notes.txt"), cut = path("cut.png"), cutBmp = path("cut.bmp"),
                missing = dir + "/not there.jpg";
    writeFile(text, Bytes{'a', ' ', 'n', 'o', 't', 'e', '\n'});
    Bytes bmp = fileBytes(std::string(BMP_FIXTURE_DIR) + "/rgb24-bmp3-5x3.bmp");
    writeFile(cutBmp, Bytes(bmp.begin(), bmp.end() - 7));   // the 40-byte header's rows cut short
    writeFile(cut, Bytes(png.begin(), png.end() - 20));   // the end of its pixels' chunk and the end chunk cut off
    struct Case {
        const char* what;
        std::string file, expected;
    } cases[] = {
        {"a text file", text, "Error: Image file conversion error.\n"},
        // The decoder would fill in the missing rows; the reader refuses
        // them, and a BMP of the kind it knows is the reader's alone.
        {"a 40-byte-header BMP cut short", cutBmp, "Error: Image file conversion error.\n"},
        {"a PNG cut short: the decoder says why, then the reader's failure", cut,
         "dancing-plon: " + cut + " looks like a PNG, but it cannot be decoded either (Corrupt PNG).\n"
                                  "Error: Image file conversion error.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded = load(c.file);
        EXPECT_EQ(loaded.image, nullptr);
        EXPECT_EQ(loaded.stderrText, c.expected);
        freeRgbImage(loaded.image);
    }
    // Larger than the decoder takes: the size in its header says so.
    Bytes widePng = png;
    widePng[16] = 0x00; widePng[17] = 0x00; widePng[18] = 0x4E; widePng[19] = 0x20;   // IHDR width 20000
    Bytes tallJpeg = sidewaysJpeg(16, 16, false);
    for (size_t at = 2; at + 9 < tallJpeg.size(); at += 2 + (tallJpeg[at + 2] << 8 | tallJpeg[at + 3]))
        if (tallJpeg[at + 1] == 0xC0) {   // the frame header: height 16385
            tallJpeg[at + 5] = 0x40;
            tallJpeg[at + 6] = 0x01;
            break;
        }
    std::string wide = path("wide.png"), tall = path("tall.jpg");
    writeFile(wide, widePng);
    writeFile(tall, tallJpeg);
    struct Large {
        std::string file, expected;
    } large[] = {
        {wide, "dancing-plon: " + wide + " is a PNG of 20000 x 16 pixels; the decoder takes at most 16384 a side.\n"
                                         "Error: Image file conversion error.\n"},
        {tall, "dancing-plon: " + tall + " is a JPEG of 16 x 16385 pixels; the decoder takes at most 16384 a side.\n"
                                         "Error: Image file conversion error.\n"},
    };
    for (const Large& c : large) {
        SCOPED_TRACE(c.file);
        Loaded loaded = load(c.file);
        EXPECT_EQ(loaded.image, nullptr);
        EXPECT_EQ(loaded.stderrText, c.expected);
        freeRgbImage(loaded.image);
    }
    // Missing: the reader's open failure with the system's reason, as loadBmpImage says it.
    Loaded loaded = load(missing);
    EXPECT_EQ(loaded.image, nullptr);
    EXPECT_EQ(loaded.stderrText, "Error: Failed to open DIB file " + missing + ".\nNo such file or directory\n");
}

}  // namespace
