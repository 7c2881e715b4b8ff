// The reader against pictures written by an independent encoder (ImageMagick,
// see fixtures/make-fixtures.sh): every depth, both header kinds, odd widths,
// each also without its file header, cut short, and (40-byte headers) top down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_expect.h"
#include "bmp_reader.h"

namespace {

const Rgb red{255, 0, 0};
const Rgb green{0, 255, 0};
const Rgb blue{0, 0, 255};
const Rgb white{255, 255, 255};
const Rgb black{0, 0, 0};

// The pixel tables of make-fixtures.sh.
Picture twoColours()
{
    const Rgb c{0, 66, 132};
    return {3, 2, {red, c, c,
                   c, red, red}};
}

Picture fiveByThree()
{
    return {5, 3, {red, green, blue, white, black,
                   {132, 66, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {66, 132, 0},
                   {66, 66, 66}, black, red, {132, 132, 132}, {0, 66, 255}}};
}

Picture sevenByThree()
{
    Picture p{7, 3, {}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 7; x++)
            p.topRowFirst.push_back({(uint8_t)(40 * x + 7), (uint8_t)(90 * y + 11), (uint8_t)(250 - 30 * x - 5 * y)});
    return p;
}

std::vector<uint8_t> readFixture(const std::string& name)
{
    std::ifstream in(std::string(BMP_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open fixture " << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t u32At(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

struct FixtureCase {
    const char* file;
    Picture (*picture)();
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

const FixtureCase allFixtures[] = {
    {"p1-bmp3-3x2.bmp", twoColours},
    {"p1-bmp2-3x2.bmp", twoColours},
    {"p4-bmp3-5x3.bmp", fiveByThree},
    {"p4-bmp2-5x3.bmp", fiveByThree},
    {"p8-bmp3-7x3.bmp", sevenByThree},
    {"p8-bmp2-7x3.bmp", sevenByThree},
    {"rgb16-bmp3-5x3.bmp", fiveByThree},
    {"rgb24-bmp3-5x3.bmp", fiveByThree},
    {"rgb24-bmp2-5x3.bmp", fiveByThree},
    {"rgb32-bmp3-5x3.bmp", fiveByThree},
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, DecodesExactPixelsAsStored)
{
    std::vector<uint8_t> bytes = readFixture(GetParam().file);
    Decoded d(bytes);
    EXPECT_TRUE(samePicture(d.image, GetParam().picture()));
}

// Without the 14-byte file header the reader finds the pixels right after
// the colour table, where ImageMagick also put them.
TEST_P(FixtureTest, DecodesExactPixelsFromBareHeader)
{
    std::vector<uint8_t> bytes = readFixture(GetParam().file);
    uint32_t headerSize = u32At(bytes, 14);
    bool core = headerSize == 12;
    unsigned bits = bytes[core ? 24 : 28];
    size_t entries = !core && u32At(bytes, 46) != 0 ? u32At(bytes, 46) : bits <= 8 ? 1u << bits : 0;
    ASSERT_EQ(u32At(bytes, 10), 14 + headerSize + entries * (core ? 3 : 4))
        << "fixture's pixels do not follow its colour table";

    std::vector<uint8_t> bare(bytes.begin() + 14, bytes.end());
    Decoded d(bare);
    EXPECT_TRUE(samePicture(d.image, GetParam().picture()));
}

// A file cut anywhere, even in its last pixel byte, is refused: never a
// picture padded with zeros, never a read past the cut.
TEST_P(FixtureTest, EveryShorterPrefixIsRefused)
{
    std::vector<uint8_t> bytes = readFixture(GetParam().file);
    for (size_t length = 0; length < bytes.size(); length++) {
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + (long)length);
        Decoded d(prefix);
        if (d.image != nullptr || d.error == nullptr || std::string(d.error) != "Image file conversion error.") {
            ADD_FAILURE() << "first " << length << " of " << bytes.size() << " bytes: "
                          << (d.image != nullptr ? "a picture came back" : d.error != nullptr ? d.error : "no message");
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, FixtureTest, ::testing::ValuesIn(allFixtures));

// ImageMagick 6 writes no top-down files: make one from each 40-byte fixture
// by negating the height and reversing the stored rows. The picture seen is
// the same, so the reader must still return its bottom row first.
class TopDownTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(TopDownTest, ReturnsBottomRowFirst)
{
    std::vector<uint8_t> bytes = readFixture(GetParam().file);
    ASSERT_EQ(u32At(bytes, 14), 40u);
    int32_t width = (int32_t)u32At(bytes, 18);
    int32_t height = (int32_t)u32At(bytes, 22);
    unsigned bits = bytes[28];
    size_t offset = u32At(bytes, 10);
    size_t rowBytes = ((size_t)width * bits + 31) / 32 * 4;
    ASSERT_EQ(bytes.size(), offset + rowBytes * (size_t)height);

    std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + (long)offset);
    for (int32_t row = height - 1; row >= 0; row--) {
        auto start = bytes.begin() + (long)(offset + rowBytes * (size_t)row);
        flipped.insert(flipped.end(), start, start + (long)rowBytes);
    }
    uint32_t negated = (uint32_t)-height;
    for (int i = 0; i < 4; i++)
        flipped[22 + i] = (uint8_t)(negated >> (8 * i));

    Decoded d(flipped);
    EXPECT_TRUE(samePicture(d.image, GetParam().picture()));
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, TopDownTest, ::testing::Values(
    FixtureCase{"p1-bmp3-3x2.bmp", twoColours},
    FixtureCase{"p4-bmp3-5x3.bmp", fiveByThree},
    FixtureCase{"p8-bmp3-7x3.bmp", sevenByThree},
    FixtureCase{"rgb16-bmp3-5x3.bmp", fiveByThree},
    FixtureCase{"rgb24-bmp3-5x3.bmp", fiveByThree},
    FixtureCase{"rgb32-bmp3-5x3.bmp", fiveByThree}));

// Files ImageMagick writes that the reader refuses, with the exact message.
TEST(RefusedFixtureTest, GivesTheMessageForEach)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"v5-bmp-5x3.bmp", "Unknown DIB file format."},            // 124-byte header
        {"p8-bmp3-rle8.bmp", "Image file conversion error."},      // run-length encoded
        // Compression 3 with no masks: the pixel offset points into where the masks belong.
        {"rgb16-bitfields-no-masks.bmp", "Image file conversion error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = readFixture(c.file);
        Decoded d(bytes);
        EXPECT_EQ(d.image, nullptr);
        ASSERT_NE(d.error, nullptr);
        EXPECT_STREQ(d.error, c.message);
    }
}

}  // namespace
