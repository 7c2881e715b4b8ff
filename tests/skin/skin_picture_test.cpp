// The shipped skin picture, CornerPlon.bmp: its file layout, and the colour
// each body part finds in its window of the texture, read the way the texture
// unit reads it (the four texels of a linear sample, repeating at the edges).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "skin_palette.h"
#include "skin_template.h"

namespace {

// A power of two, so halved() can divide it evenly down to 32 for the coarsest level tested below.
const int pictureSize = 256;

// A file that cannot be opened yields an empty vector, not an error, so callers must tell that
// case apart themselves, as SetUp does with its first assertion.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture as packed RGB rows, bottom row first, like RgbImage.
struct Texels {
    // Both stay 0 until a picture is loaded; at() divides by them, so it may be called only once
    // they are set.
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    SkinColour at(int col, int row) const
    {
        // The % of a negative number is negative or zero in C++, hence the second round: at width
        // 256, column -1 gives -1, then 255, and column 256 gives 0.
        col = ((col % width) + width) % width;   // the texture repeats
        row = ((row % height) + height) % height;
        // Rows are packed without padding, three bytes a texel: column 2 of row 1 in a 256-wide
        // picture starts at byte (256 + 2) * 3 = 774.
        const size_t p = (static_cast<size_t>(row) * width + col) * 3;
        return {rgb[p], rgb[p + 1], rgb[p + 2]};
    }
};

// The next mipmap level: each texel the mean of a 2 x 2 block, as GLU builds it.
Texels halved(const Texels& level)
{
    Texels next;
    next.width = level.width / 2;
    next.height = level.height / 2;
    // The texels are appended, so rows must be the outer loop and columns the inner one to give
    // the layout that at() indexes.
    for (int row = 0; row < next.height; row++)
        for (int col = 0; col < next.width; col++) {
            const SkinColour a = level.at(2 * col, 2 * row), b = level.at(2 * col + 1, 2 * row);
            const SkinColour c = level.at(2 * col, 2 * row + 1), d = level.at(2 * col + 1, 2 * row + 1);
            // Adding 2 before dividing by 4 rounds to the nearest step: 10, 10, 11, 11 sum to 42
            // and give 11, where plain division would give 10. The largest sum, 1022, still gives
            // 255 and fits the byte.
            next.rgb.push_back(static_cast<uint8_t>((a.red + b.red + c.red + d.red + 2) / 4));
            next.rgb.push_back(static_cast<uint8_t>((a.green + b.green + c.green + d.green + 2) / 4));
            next.rgb.push_back(static_cast<uint8_t>((a.blue + b.blue + c.blue + d.blue + 2) / 4));
        }
    return next;
}

std::string describe(SkinColour c)
{
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// True when found is expected, darkened by at most maxDarkening (the picture
// shades round parts towards their edges), within one step of rounding.
bool isShadeOf(SkinColour found, SkinColour expected, double maxDarkening)
{
    const double channels[3][2] = {{double(found.red), double(expected.red)},
                                   {double(found.green), double(expected.green)},
                                   {double(found.blue), double(expected.blue)}};
    // Finds the single brightness factor that best fits expected to found, by least squares over
    // the three channels. Expected needs at least one channel above zero, because norm is the
    // divisor.
    double dot = 0, norm = 0;
    for (const auto& c : channels) {
        dot += c[0] * c[1];
        norm += c[1] * c[1];
    }
    // For expected (200, 100, 50) and found (150, 75, 38) this is 39400 / 52500, about 0.75: a
    // quarter darker, which passes when maxDarkening is 0.25.
    const double keep = dot / norm;
    // The extra 0.01 each way leaves room for rounding. With maxDarkening 0 the factor must lie
    // between 0.99 and 1.01; with 0.25 it may fall to 0.74.
    if (keep > 1.01 || keep < 1 - maxDarkening - 0.01)
        return false;
    // The factor alone says nothing about hue: (120, 100, 80) against a grey of (100, 100, 100)
    // has a factor of exactly 1. Comparing each channel with its scaled value, to within 2,
    // rejects it.
    for (const auto& c : channels)
        if (std::fabs(c[0] - keep * c[1]) > 2)
            return false;
    return true;
}

// Every texel a linear sample at (s, t) reads must be the expected colour.
void expectSampleColour(const Texels& level, double s, double t, SkinColour expected, double maxDarkening)
{
    // Texel i has its centre at (i + 0.5) / width, so subtracting a half gives the left texel of
    // the pair being blended. At s = 0.115 on 256 texels that is floor(28.94) = 28, read together
    // with 29. At s = 0 it is -1, where a bare cast would give 0 and miss the texel across the
    // edge.
    const int col = static_cast<int>(std::floor(s * level.width - 0.5));
    const int row = static_cast<int>(std::floor(t * level.height - 0.5));
    for (int dr = 0; dr <= 1; dr++)
        for (int dc = 0; dc <= 1; dc++) {
            const SkinColour found = level.at(col + dc, row + dr);
            // An expectation, not an assertion, so that all the wrong texels of a sample are
            // reported. The message gives column and row before wrapping, so -1 means the far
            // edge.
            EXPECT_TRUE(isShadeOf(found, expected, maxDarkening))
                << "texel (" << col + dc << ", " << row + dr << ") of a " << level.width
                << "-wide level at (s " << s << ", t " << t << "): expected " << describe(expected)
                << (maxDarkening > 0 ? " or a shade of it" : "") << ", got " << describe(found);
        }
}

class SkinPicture : public testing::Test {
protected:
    // Runs once for the suite: the picture is read and decoded a single time into static members
    // that the tests then only read. A decoding failure is stored in loadError, for SetUp to
    // report in each test.
    static void SetUpTestSuite()
    {
        bytes = fileBytes(SKIN_PICTURE);
        const char* error = nullptr;
        RgbImage* image = decodeBmp(bytes.data(), bytes.size(), &error);
        if (!image) {
            // An empty loadError means success, so a decoder that fails without a message still
            // needs some text here.
            loadError = error ? error : "no message";
            return;
        }
        picture.width = image->width;
        picture.height = image->height;
        // The pixels are copied out before the image is freed, so picture does not depend on the
        // decoder's memory.
        picture.rgb.assign(image->data, image->data + static_cast<size_t>(image->width) * image->height * 3);
        freeRgbImage(image);
    }

    // A failed assertion here keeps the test body from running, so the tests can index the pixels
    // without checking again. The unreadable file is checked first, to be reported as such and not
    // as a decoding error.
    void SetUp() override
    {
        ASSERT_FALSE(bytes.empty()) << "cannot read " << SKIN_PICTURE;
        ASSERT_TRUE(loadError.empty()) << "our reader rejects " << SKIN_PICTURE << ": " << loadError;
        ASSERT_EQ(picture.width, pictureSize);
        ASSERT_EQ(picture.height, pictureSize);
    }

    static std::vector<uint8_t> bytes;
    static std::string loadError;
    static Texels picture;
};

std::vector<uint8_t> SkinPicture::bytes;
std::string SkinPicture::loadError;
Texels SkinPicture::picture;

// Reads a little-endian number by starting at its highest byte and shifting each lower one in:
// bytes 0, 1, 0, 0 give 256. Size may be at most 4, and the caller must make sure that at + size
// stays within the vector.
uint32_t little(const std::vector<uint8_t>& b, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--)
        value = value << 8 | b[at + i];
    return value;
}

TEST_F(SkinPicture, IsAnUncompressedBottomUp24BitBitmapWithTheCommonHeader)
{
    // 256 * 256 * 3 = 196608 bytes. Bitmap rows are padded to a multiple of 4 bytes, and 768
    // already is one.
    const uint32_t pixelBytes = pictureSize * pictureSize * 3;   // 768-byte rows need no padding
    struct Field {
        const char* name;
        size_t offset;
        int size;
        uint32_t expected;
    };
    // The pixels start at 54 because a 14-byte file header and a 40-byte information header come
    // first. Bytes 38 to 45 and 50 to 53 have no entry, so this test does not pin them.
    const Field fields[] = {
        {"signature 'BM'", 0, 2, 'B' | 'M' << 8},
        {"file size", 2, 4, 54 + pixelBytes},
        {"reserved", 6, 4, 0},
        {"pixel data offset", 10, 4, 54},
        {"information header size", 14, 4, 40},
        {"width", 18, 4, pictureSize},
        {"height, positive for bottom row first", 22, 4, pictureSize},
        {"colour planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression: none", 30, 4, 0},
        {"pixel data size", 34, 4, pixelBytes},
        {"colours in the table", 46, 4, 0},
    };
    // Must be an assertion and come first: little() and the pixel comparison below index the bytes
    // without checking the range.
    ASSERT_EQ(bytes.size(), 54 + pixelBytes);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(little(bytes, f.offset, f.size), f.expected);
    }
    // The reader hands back the file's first stored pixel, blue-green-red,
    // as the first pixel of the bottom row.
    EXPECT_EQ(picture.rgb[0], bytes[56]);
    EXPECT_EQ(picture.rgb[1], bytes[55]);
    EXPECT_EQ(picture.rgb[2], bytes[54]);
}

// Region by region, the colour the body part samples. A point of a round part
// may be a shade darker; a point in the middle of a flat part must be exact.
struct RegionSample {
    const char* region;
    // Texture coordinates, where 0 to 1 spans the whole picture and t grows upwards from the
    // bottom row.
    double s, t;
    SkinColour expected;
    double maxDarkening;
};

const double faceSCentre = 0.115, faceSHalf = 0.095;   // head front window across x
// Turns a position across the face, -1 to 1, into s from 0.02 to 0.21; the left eye at -0.33 lands
// at about 0.084.
double faceS(double u) { return faceSCentre + faceSHalf * u; }
// The same for height: -1 to 1 becomes t from 0 to 0.42, so the brows at 0.40 lie at 0.294.
double faceT(double w) { return 0.21 + 0.21 * w; }
const double flatColour = 0, edgeShade = 0.25;

// A point at t = 0, such as the chest side walls, also reads the top row of the picture, because
// the sample wraps round the edge.
const RegionSample regionSamples[] = {
    {"face: nose in the middle", 0.115, 0.21, noseShade, flatColour},
    {"face: left eye", faceS(-0.33), 0.26, eyeDark, flatColour},
    {"face: right eye", faceS(0.33), 0.26, eyeDark, flatColour},
    {"face: between the eyes", 0.115, 0.26, skinTone, flatColour},
    {"face: left brow", faceS(-0.33), faceT(0.40), hairBrown, flatColour},
    {"face: right brow", faceS(0.33), faceT(0.40), hairBrown, flatColour},
    {"face: forehead", 0.115, faceT(0.50), skinTone, flatColour},
    {"face: mouth", 0.115, 0.12, mouthRed, flatColour},
    {"face: cheek", faceS(0.5), faceT(-0.25), skinTone, edgeShade},
    {"face: chin", 0.115, 0.02, skinTone, flatColour},
    {"head front: hair on the crown", 0.115, 0.40, hairBrown, flatColour},
    {"head front: hair down the left side", faceS(-0.95), faceT(0.3), hairBrown, edgeShade},
    {"head front: hair down the right side", faceS(0.95), faceT(0.3), hairBrown, edgeShade},
    {"head back: hair", 0.28, 0.25, hairBrown, flatColour},
    {"head back: skin at the nape", 0.28, 0.03, skinTone, flatColour},
    {"neck", 0.55, 0.21, skinTone, flatColour},
    {"hands", 0.47, 0.36, skinTone, flatColour},
    {"thighs and shins", 0.113, 0.58, trouserBlue, flatColour},
    {"both feet", 0.95, 0.4, shoeBlack, flatColour},
    {"chest front halves", 0.755, 0.16, shirtOrange, flatColour},
    {"front shoulder slopes", 0.745, 0.335, shirtOrange, flatColour},
    {"chest side walls", 0.79, 0, shirtOrange, flatColour},
    {"chest back", 0.96, 0.235, shirtOrange, flatColour},
    {"shoulder caps and collar back", 0.96, 0.25, shirtOrange, flatColour},
    {"collar front", 0.98, 0.42, collarWhite, flatColour},
    {"arms", 0.96, 0.275, shirtOrange, flatColour},
    {"shoulder joints", 0.98, 0.21, shirtOrange, edgeShade},
    {"hips front", 0.96, 0.03, trouserBlue, flatColour},
    {"hips front: belt", 0.93, 0.08, beltBrown, edgeShade},
    {"hips front: buckle", 0.96, 0.08, buckleGold, flatColour},
    {"hips back below the shirt", 0.96, 0.17, trouserBlue, flatColour},
    {"hips box", 0.92, 0.25, shirtOrange, edgeShade},
};

TEST_F(SkinPicture, EachBodyPartSamplesItsIntendedColour)
{
    for (const RegionSample& r : regionSamples) {
        SCOPED_TRACE(r.region);
        expectSampleColour(picture, r.s, r.t, r.expected, r.maxDarkening);
    }
}

// Windows that a body part spreads over whole: every texel any sample inside
// can reach is that part's colour, up to and across the picture's edges.
struct Window {
    const char* part;
    // Both ends belong to the window, and an end at 0 or 1 brings in texels from the opposite
    // edge.
    double sLow, sHigh, tLow, tHigh;
    SkinColour expected;
    double maxDarkening;
};

const Window uniformWindows[] = {
    {"neck and hands", 0.45, 0.65, 0, 0.41, skinTone, flatColour},
    {"thighs and shins", 0.1095, 0.1165, 0.56, 0.60, trouserBlue, flatColour},
    {"chest front and shoulder slopes", 0.72, 0.79, 0, 0.35, shirtOrange, flatColour},
    {"chest back and sides", 0.92, 1, 0.22, 0.25, shirtOrange, edgeShade},
    {"arms and shoulder joints", 0.92, 1, 0.20, 0.30, shirtOrange, edgeShade},
    {"collar front", 0.96, 1, 0.41, 0.43, collarWhite, flatColour},
    {"hips front below the belt", 0.92, 1, 0, 0.06, trouserBlue, edgeShade},
};

TEST_F(SkinPicture, WholeWindowsHoldOneColourIncludingTheTexelsAcrossTheEdges)
{
    for (const Window& w : uniformWindows) {
        SCOPED_TRACE(w.part);
        // Counts per window and ends both loops at three, so a wrongly painted window does not
        // flood the output with thousands of texels.
        int failures = 0;
        // The range runs from the left texel of the lowest sample to the right texel of the
        // highest, hence the + 1 on the high ends. For neck and hands that is columns 114 to 166
        // and rows -1 to 105; at() wraps row -1 to 255.
        const int colLow = static_cast<int>(std::floor(w.sLow * pictureSize - 0.5));
        const int colHigh = static_cast<int>(std::floor(w.sHigh * pictureSize - 0.5)) + 1;
        const int rowLow = static_cast<int>(std::floor(w.tLow * pictureSize - 0.5));
        const int rowHigh = static_cast<int>(std::floor(w.tHigh * pictureSize - 0.5)) + 1;
        for (int row = rowLow; row <= rowHigh && failures < 3; row++)
            for (int col = colLow; col <= colHigh && failures < 3; col++) {
                const SkinColour found = picture.at(col, row);
                if (!isShadeOf(found, w.expected, w.maxDarkening)) {
                    failures++;
                    ADD_FAILURE() << "texel (" << col << ", " << row << "): expected " << describe(w.expected)
                                  << ", got " << describe(found);
                }
            }
    }
}

// Small or distant parts are drawn from the coarser mipmap levels, where each
// texel averages a block of the picture: the margins around each window must
// keep those averages in the part's colour.
struct CoarseSample {
    const char* part;
    int level;   // 2: 64 x 64, each texel a 4 x 4 block; 3: 32 x 32
    double s, t;
    SkinColour expected;
    double maxDarkening;
};

// At level 3 the thigh sample reads columns 3 and 4, since 0.113 * 32 - 0.5 is about 3.1. Those
// average picture columns 24 to 39, although the window itself needs just 27 to 30, so the blue
// must reach well beyond it.
const CoarseSample coarseSamples[] = {
    {"thighs and shins", 2, 0.113, 0.58, trouserBlue, flatColour},
    {"thighs and shins", 3, 0.113, 0.58, trouserBlue, flatColour},
    {"hands", 2, 0.45, 0.0, skinTone, flatColour},
    {"hands", 3, 0.65, 0.41, skinTone, flatColour},
    {"neck", 3, 0.55, 0.21, skinTone, flatColour},
    {"chest front", 2, 0.72, 0.0, shirtOrange, flatColour},
    {"chest front", 3, 0.79, 0.32, shirtOrange, flatColour},
    {"arms", 2, 0.96, 0.25, shirtOrange, edgeShade},
    {"arms", 3, 0.96, 0.30, shirtOrange, edgeShade},
    {"collar front", 2, 0.98, 0.42, collarWhite, flatColour},
    {"head back", 2, 0.28, 0.30, hairBrown, edgeShade},
    {"head back nape", 2, 0.28, 0.0, skinTone, edgeShade},
};

TEST_F(SkinPicture, CoarserMipmapLevelsKeepEachPartsColour)
{
    // Level 0 is the picture itself and the others start empty. They must be filled in rising
    // order, each from the one before: 128, 64, then 32 texels wide.
    Texels levels[4] = {picture};
    for (int i = 1; i < 4; i++)
        levels[i] = halved(levels[i - 1]);
    for (const CoarseSample& c : coarseSamples) {
        SCOPED_TRACE(std::string(c.part) + " at level " + std::to_string(c.level));
        expectSampleColour(levels[c.level], c.s, c.t, c.expected, c.maxDarkening);
    }
}

// Runs make-skin with the given arguments; returns its exit status and what it
// wrote to standard error.
int runMakeSkin(const std::string& arguments, std::string& errorText)
{
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char errorPath[] = "/tmp/make-skin-stderr.XXXXXX";
    const int fd = mkstemp(errorPath);
    // No exit status can be -1, so callers comparing with an expected status see this as a
    // failure.
    if (fd < 0)
        return -1;
    // Only the unique name is needed; the shell opens the file again for the redirection.
    close(fd);
    // The shell splits the arguments at spaces, so "one.bmp two.bmp" arrives as two and an empty
    // string as none.
    const std::string command = std::string(MAKE_SKIN) + " " + arguments + " 2>" + errorPath;
    const int status = std::system(command.c_str());
    std::ifstream in(errorPath);
    errorText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(errorPath);
    // The value from system() is a wait status and has to be unpacked; a command ended by a signal
    // has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeSkin, WritesTheSameBytesOnEveryRun)
{
    char dir[] = "/tmp/make-skin-test.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // Built after mkdtemp, which writes the real folder name into dir.
    const std::string first = std::string(dir) + "/first.bmp", second = std::string(dir) + "/second.bmp";
    std::string errorText;
    ASSERT_EQ(runMakeSkin(first, errorText), 0) << errorText;
    ASSERT_EQ(runMakeSkin(second, errorText), 0) << errorText;
    const std::vector<uint8_t> shipped = fileBytes(SKIN_PICTURE);
    // Missing files read as empty and would compare equal to one another, so the shipped picture
    // must be shown to have content.
    EXPECT_FALSE(shipped.empty());
    EXPECT_TRUE(fileBytes(first) == shipped) << "a fresh run differs from the picture beside the program";
    EXPECT_TRUE(fileBytes(second) == shipped) << "a second run differs from the picture beside the program";
    // rmdir removes only an empty folder, so both files go first.
    unlink(first.c_str());
    unlink(second.c_str());
    rmdir(dir);
}

TEST(MakeSkin, FailsNamingTheFileItCannotCreate)
{
    struct Case {
        const char* arguments;
        int status;
        const char* inMessage;
    };
    // The statuses tell a file that cannot be created (1) from a wrong number of arguments (2).
    const Case cases[] = {
        {"/nonexistent-folder/CornerPlon.bmp", 1, "/nonexistent-folder/CornerPlon.bmp"},
        {"", 2, "usage"},
        {"one.bmp two.bmp", 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("make-skin ") + c.arguments);
        std::string errorText;
        EXPECT_EQ(runMakeSkin(c.arguments, errorText), c.status);
        EXPECT_NE(errorText.find(c.inMessage), std::string::npos) << "stderr was: " << errorText;
    }
}

// The template beside the picture: read by the program's own reader, the
// picture's size, and on every body part's outline unlike the picture, so
// that each window shows however it is painted.
TEST(SkinTemplate, IsThePictureWithEveryWindowOutlined)
{
    const std::vector<uint8_t> bytes = fileBytes(SKIN_TEMPLATE);
    const char* error = nullptr;
    RgbImage* image = decodeBmp(bytes.data(), bytes.size(), &error);
    ASSERT_NE(image, nullptr) << "our reader rejects " << SKIN_TEMPLATE << ": " << (error ? error : "");
    Texels painted;
    painted.width = image->width;
    painted.height = image->height;
    painted.rgb.assign(image->data, image->data + static_cast<size_t>(image->width) * image->height * 3);
    freeRgbImage(image);
    // Checked before any texel is compared, because at() wraps and would quietly repeat a smaller
    // picture.
    ASSERT_EQ(painted.width, pictureSize);
    ASSERT_EQ(painted.height, pictureSize);

    const std::vector<uint8_t> skinBytes = fileBytes(SKIN_PICTURE);
    RgbImage* skinImage = decodeBmp(skinBytes.data(), skinBytes.size(), &error);
    ASSERT_NE(skinImage, nullptr);
    Texels skin;
    skin.width = skinImage->width;
    skin.height = skinImage->height;
    skin.rgb.assign(skinImage->data, skinImage->data + static_cast<size_t>(pictureSize) * pictureSize * 3);
    freeRgbImage(skinImage);

    // These must match the names in bodyWindows exactly. A name may own several windows, and every
    // one of them is checked.
    const std::string names[] = {"face", "back of the head", "neck", "chest", "back", "arms",
                                 "hands", "hips", "legs", "feet"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int windows = 0;
        for (const BodyWindow& w : bodyWindows) {
            if (name != w.name)
                continue;
            windows++;
            int same = 0, outline = 0;
            for (int row = w.rowLow; row <= w.rowHigh; row++)
                for (int col = w.colLow; col <= w.colHigh; col++) {
                    // Skips the interior and keeps the border: a window 4 rows by 5 columns has 20
                    // texels, of which 14 are outline.
                    if (row != w.rowLow && row != w.rowHigh && col != w.colLow && col != w.colHigh)
                        continue;
                    outline++;
                    const SkinColour a = painted.at(col, row), b = skin.at(col, row);
                    // A difference in one channel is enough to count as unlike the picture.
                    if (a.red == b.red && a.green == b.green && a.blue == b.blue) {
                        same++;
                        ADD_FAILURE() << "texel (" << col << ", " << row << ") on the outline is the picture's "
                                      << describe(b);
                    }
                }
            // Guards against a window with reversed or very thin bounds, where few or no texels
            // would be compared and the check below would pass on nothing.
            EXPECT_GT(outline, 3);
            EXPECT_EQ(same, 0);
        }
        EXPECT_GE(windows, 1) << "no window in the template's table";
    }
}

} // namespace
