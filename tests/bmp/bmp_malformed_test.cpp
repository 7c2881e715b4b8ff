// Malformed pictures, each a valid file with one field wrong (named in the
// case), and the exact message the reader must give for it. Under the
// sanitizer build this also proves no read outside the bytes given.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "bmp_expect.h"
#include "bmp_reader.h"

namespace {

// Checks that a BMP reader turns bad input down with the right words. Small descriptions of
// pictures that decode are changed by a table of cases, turned into bytes by the builder and
// handed to the reader through Decoded. One parameterised test runs over the table and expects no
// image and the exact message of the case. A separate test decodes the unchanged starting points
// in three header layouts, so that a refusal in the table can be put down to the change the case
// made.
const char* const conversion = "Image file conversion error.";
// Expected where the header size field can be read but is neither 12 nor 40. Damage elsewhere in
// the headers, table or pixels gives the conversion message instead.
const char* const unknown = "Unknown DIB file format.";
// Expected just for a side of 16385, in either direction of height, when the pixels are all there.
const char* const outOfMemory = "Out of memory.";

// 2 x 2, 24 bits, bottom up, file header: the default of the builder.
BmpFields valid24()
{
    // The pixels are made here for 2 x 2, so a case that changes the width, height or depth
    // afterwards still carries these 16 bytes: two rows of 6 bytes, each padded to 8.
    return withPatternPixels(BmpFields());
}

// 2 x 2, 8 bits, four colours used, every index 0..3.
BmpFields valid8()
{
    BmpFields f;
    // Four colours used must agree with the table below: 4 entries of 4 bytes are its 16 bytes. A
    // case that changes one without the other moves the end of the table or the range of valid
    // indexes.
    f.bitsPerPixel = 8; f.coloursUsed = 4;
    // All entries are the same grey, which is enough because no test here looks at the decoded
    // colours, just at whether an index has an entry.
    f.colourTable = std::vector<uint8_t>(16, 0x80);
    // Rows are padded to 4 bytes and the bottom one comes first: 0, 1 below and 2, 3 above. So
    // pixels[5] is the right pixel of the top row, and raising it from 3 to 4 makes the smallest
    // index without an entry.
    f.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    return f;
}

// 2 x 2, 16 bits, 5-6-5 masks after the header.
BmpFields validBitFields()
{
    BmpFields f;
    f.bitsPerPixel = 16; f.compression = 3;
    // Red takes bits 11 to 15, green 5 to 10 and blue 0 to 4: unbroken runs that don't overlap and
    // fit in 16 bits. The mask cases at the end of the table break one of these rules at a time.
    // As three 4-byte values after the 54 header bytes, they fill offsets 54 to 65, which is why
    // an offset of 58 falls inside them.
    f.masks = {0xF800, 0x07E0, 0x001F};
    // Called last because the pattern has to be made for the 16-bit depth set above, not for the
    // default depth.
    return withPatternPixels(f);
}

std::vector<uint8_t> build(BmpFields f) { return buildBmp(f); }

// Cuts a built file down to its first count bytes, working on its own copy. The count must be
// below the file's length, since resize would otherwise append zeros and lengthen the file instead
// of cutting it.
std::vector<uint8_t> firstBytes(std::vector<uint8_t> bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

// Gives the valid 24-bit picture another header size and leaves its other fields alone. Without a
// file header the size is the very first thing in the file, so it also has to tell the reader that
// this is a bitmap at all: 108 and 124 are expected to be known as unsupported formats there,
// while the ZIP signature in the same place gives the conversion message.
std::vector<uint8_t> withHeaderSize(uint32_t size, bool fileHeader)
{
    BmpFields f = valid24();
    f.headerSize = size; f.fileHeader = fileHeader;
    return build(f);
}

// One row of the table: a name, a way to make the bytes and the message expected for them.
struct MalformedCase {
    const char* what;                  // the one thing wrong
    // A plain function pointer, so the lambdas in the table can't capture anything. The bytes are
    // built when the case runs, not when the table is set up.
    std::vector<uint8_t> (*bytes)();
    const char* message;
};

// Some rows also pin down the order of the reader's checks. A core header of 65535 x 65535 is over
// the side limit, yet must give the conversion message because its pixels are missing; a side of
// 16385 gives the memory message just when the data is complete. The row of 2^30 pixels at 4 bytes
// each needs 2^32 bytes, which wraps to 0 in 32 bits and would then seem to fit in any file.
const MalformedCase malformedCases[] = {
    // Where the file starts.
    {"empty file", [] { return std::vector<uint8_t>(); }, conversion},
    {"only the letters BM", [] { return std::vector<uint8_t>{'B', 'M'}; }, conversion},
    {"file header cut before the header size", [] { return firstBytes(build(valid24()), 16); }, conversion},
    {"information header cut at 30 of 54 bytes", [] { return firstBytes(build(valid24()), 30); }, conversion},
    {"core header cut at 20 of 26 bytes",
     [] { BmpFields f = valid24(); f.headerSize = 12; return firstBytes(build(f), 20); }, conversion},
    {"bare header: only 3 bytes of its size field", [] { return std::vector<uint8_t>{40, 0, 0}; }, conversion},
    {"neither BM nor a header size (a ZIP signature)",
     [] { auto b = build(valid24()); b[0] = 'P'; b[1] = 'K'; b[2] = 3; b[3] = 4; return b; }, conversion},
    {"lower-case bm",
     [] { auto b = build(valid24()); b[0] = 'b'; b[1] = 'm'; return b; }, conversion},

    // Header size.
    {"header size 108 (version 4)", [] { return withHeaderSize(108, true); }, unknown},
    {"header size 124 (version 5)", [] { return withHeaderSize(124, true); }, unknown},
    {"header size 64 (OS/2 2)", [] { return withHeaderSize(64, true); }, unknown},
    {"header size 0", [] { return withHeaderSize(0, true); }, unknown},
    {"header size 41", [] { return withHeaderSize(41, true); }, unknown},
    {"header size 0xFFFFFFFF", [] { return withHeaderSize(0xFFFFFFFF, true); }, unknown},
    {"bare header of 108 bytes", [] { return withHeaderSize(108, false); }, unknown},
    {"bare header of 124 bytes", [] { return withHeaderSize(124, false); }, unknown},

    // Dimensions.
    {"width 0", [] { BmpFields f = valid24(); f.width = 0; return build(f); }, conversion},
    {"width -1", [] { BmpFields f = valid24(); f.width = -1; return build(f); }, conversion},
    {"width INT_MIN", [] { BmpFields f = valid24(); f.width = INT_MIN; return build(f); }, conversion},
    {"height 0", [] { BmpFields f = valid24(); f.height = 0; return build(f); }, conversion},
    {"height INT_MIN", [] { BmpFields f = valid24(); f.height = INT_MIN; return build(f); }, conversion},
    {"core header width 0",
     [] { BmpFields f = valid24(); f.headerSize = 12; f.width = 0; return build(f); }, conversion},
    {"core header height 0",
     [] { BmpFields f = valid24(); f.headerSize = 12; f.height = 0; return build(f); }, conversion},

    // Planes and depth.
    {"planes 0", [] { BmpFields f = valid24(); f.planes = 0; return build(f); }, conversion},
    {"planes 2", [] { BmpFields f = valid24(); f.planes = 2; return build(f); }, conversion},
    {"core header planes 3",
     [] { BmpFields f = valid24(); f.headerSize = 12; f.planes = 3; return build(f); }, conversion},
    {"0 bits per pixel", [] { BmpFields f = valid24(); f.bitsPerPixel = 0; return build(f); }, conversion},
    {"2 bits per pixel", [] { BmpFields f = valid24(); f.bitsPerPixel = 2; return build(f); }, conversion},
    {"7 bits per pixel", [] { BmpFields f = valid24(); f.bitsPerPixel = 7; return build(f); }, conversion},
    {"64 bits per pixel", [] { BmpFields f = valid24(); f.bitsPerPixel = 64; return build(f); }, conversion},

    // Compression: run-length encoding and everything but plain and masks is refused.
    {"compression 1 (RLE8)", [] { BmpFields f = valid8(); f.compression = 1; return build(f); }, conversion},
    {"compression 2 (RLE4)",
     [] { BmpFields f = valid8(); f.bitsPerPixel = 4; f.compression = 2; return build(f); }, conversion},
    {"compression 3 (masks) at 24 bits",
     [] { BmpFields f = valid24(); f.compression = 3; f.masks = {0xFF0000, 0xFF00, 0xFF}; return build(f); },
     conversion},
    {"compression 3 (masks) at 8 bits",
     [] { BmpFields f = valid8(); f.compression = 3; f.masks = {0xE0, 0x1C, 0x03}; return build(f); }, conversion},
    {"compression 4 (JPEG)", [] { BmpFields f = valid24(); f.compression = 4; return build(f); }, conversion},
    {"compression 5 (PNG)", [] { BmpFields f = valid24(); f.compression = 5; return build(f); }, conversion},
    {"compression 6 (masks with alpha)",
     [] { BmpFields f = validBitFields(); f.compression = 6; return build(f); }, conversion},
    {"compression 0xFFFFFFFF", [] { BmpFields f = valid24(); f.compression = 0xFFFFFFFF; return build(f); },
     conversion},

    // Colour table.
    {"257 colours used at 8 bits", [] { BmpFields f = valid8(); f.coloursUsed = 257; return build(f); }, conversion},
    {"0xFFFFFFFF colours used", [] { BmpFields f = valid8(); f.coloursUsed = 0xFFFFFFFF; return build(f); },
     conversion},
    {"17 colours used at 4 bits",
     [] { BmpFields f = valid8(); f.bitsPerPixel = 4; f.coloursUsed = 17; return build(f); }, conversion},
    {"3 colours used at 1 bit",
     [] { BmpFields f = valid8(); f.bitsPerPixel = 1; f.coloursUsed = 3; return build(f); }, conversion},
    {"8-bit pixel index 4 with 4 colours used",
     [] { BmpFields f = valid8(); f.pixels[5] = 4; return build(f); }, conversion},
    {"8-bit pixel index 255 with 4 colours used",
     [] { BmpFields f = valid8(); f.pixels[0] = 255; return build(f); }, conversion},
    {"1-bit pixel index 1 with 1 colour used",
     [] {
         BmpFields f = valid8();
         // Depth, colour count and table shrink together: one 4-byte entry for one colour, so
         // index 0 stays valid and index 1 is the first without an entry.
         f.bitsPerPixel = 1; f.coloursUsed = 1; f.colourTable.resize(4);
         // The leftmost pixel is the highest bit, so 0x40, binary 01000000, reads as 0 then 1.
         // Each row needs one byte and is padded to 4.
         f.pixels = {0x00, 0, 0, 0, 0x40, 0, 0, 0};   // second pixel of the top row is 1
         return build(f);
     },
     conversion},
    {"8-bit index past a table cut short by the pixel offset",
     [] { BmpFields f = valid8(); f.coloursUsed = 0; f.colourTable.resize(8); return build(f); }, conversion},
    {"core 8-bit index past a table cut short by the pixel offset",
     [] {
         BmpFields f = valid8();
         // The core header has no field for the number of colours, so 8 bits implies 256 entries
         // and just the pixel offset shows that the table is shorter. Three entries cover indexes
         // 0 to 2, and the last pixel from valid8 is 3.
         f.headerSize = 12; f.colourTable.resize(9);   // three 3-byte entries of 256
         return build(f);
     },
     conversion},
    {"bare header whose 256-entry table runs past the end",
     [] { BmpFields f = valid8(); f.fileHeader = false; f.coloursUsed = 0; return build(f); }, conversion},

    // Pixel offset.
    {"pixel offset 0", [] { BmpFields f = valid24(); f.pixelOffsetGiven = true; return build(f); }, conversion},
    {"pixel offset 20, inside the information header",
     [] { BmpFields f = valid24(); f.pixelOffsetGiven = true; f.pixelOffset = 20; return build(f); }, conversion},
    {"pixel offset 53, one byte before the headers end",
     [] { BmpFields f = valid24(); f.pixelOffsetGiven = true; f.pixelOffset = 53; return build(f); }, conversion},
    {"pixel offset 58, inside the masks",
     [] { BmpFields f = validBitFields(); f.pixelOffsetGiven = true; f.pixelOffset = 58; return build(f); },
     conversion},
    {"pixel offset at the end of the file",
     [] { BmpFields f = valid24(); f.pixelOffsetGiven = true; f.pixelOffset = 54 + 16; return build(f); },
     conversion},
    {"pixel offset 0xFFFFFFFF",
     [] { BmpFields f = valid24(); f.pixelOffsetGiven = true; f.pixelOffset = 0xFFFFFFFF; return build(f); },
     conversion},

    // Pixel data cut short: an error, never zeros.
    {"pixel data one byte short", [] { BmpFields f = valid24(); f.pixels.pop_back(); return build(f); }, conversion},
    {"pixel data one row short", [] { BmpFields f = valid24(); f.pixels.resize(8); return build(f); }, conversion},
    {"bare header, pixel data one byte short",
     [] { BmpFields f = valid24(); f.fileHeader = false; f.pixels.pop_back(); return build(f); }, conversion},
    {"core header, pixel data one byte short",
     [] { BmpFields f = valid24(); f.headerSize = 12; f.pixels.pop_back(); return build(f); }, conversion},
    {"top down, pixel data one byte short",
     [] { BmpFields f = valid24(); f.height = -2; f.pixels.pop_back(); return build(f); }, conversion},
    {"masks cut short by the end of the file",
     [] { BmpFields f = validBitFields(); f.fileHeader = false; f.masks.pop_back(); f.pixels.clear(); return build(f); },
     conversion},

    // Byte counts that overflow, and sizes far beyond the file.
    {"width and height 0x7FFFFFFF at 32 bits",
     [] { BmpFields f = valid24(); f.width = f.height = INT_MAX; f.bitsPerPixel = 32; return build(f); }, conversion},
    {"row of exactly 2^32 bytes (width 2^30 at 32 bits)",
     [] { BmpFields f = valid24(); f.width = 1 << 30; f.height = 1; f.bitsPerPixel = 32; return build(f); },
     conversion},
    {"width 0x7FFFFFFF, height -0x7FFFFFFF",
     [] { BmpFields f = valid24(); f.width = INT_MAX; f.height = -INT_MAX; return build(f); }, conversion},
    {"16384 x 16384 with 16 bytes of pixels",
     [] { BmpFields f = valid24(); f.width = f.height = 16384; return build(f); }, conversion},
    {"core header 65535 x 65535",
     [] { BmpFields f = valid24(); f.headerSize = 12; f.width = f.height = 0xFFFF; return build(f); }, conversion},

    // Beyond the documented side limit, with every pixel present.
    {"width 16385",
     [] { BmpFields f; f.width = 16385; f.height = 1; return build(withPatternPixels(f)); }, outOfMemory},
    {"height 16385",
     [] { BmpFields f; f.width = 1; f.height = 16385; return build(withPatternPixels(f)); }, outOfMemory},
    {"height -16385 (top down)",
     [] { BmpFields f; f.width = 1; f.height = -16385; return build(withPatternPixels(f)); }, outOfMemory},

    // Bit-field masks.
    {"red mask 0", [] { BmpFields f = validBitFields(); f.masks[0] = 0; return build(f); }, conversion},
    {"green mask overlapping red",
     [] { BmpFields f = validBitFields(); f.masks[1] = 0x0FE0; return build(f); }, conversion},
    {"blue mask equal to green",
     [] { BmpFields f = validBitFields(); f.masks[2] = f.masks[1]; return build(f); }, conversion},
    {"red mask wider than the 16-bit pixel",
     [] { BmpFields f = validBitFields(); f.masks[0] = 0x1F800; return build(f); }, conversion},
    {"green mask with a hole (0x0660)",
     [] { BmpFields f = validBitFields(); f.masks[1] = 0x0660; return build(f); }, conversion},
};

// Holds no state of its own; it ties the test below to the rows of the table.
class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, IsRefusedWithItsMessage)
{
    Decoded d(GetParam().bytes());
    // Doesn't stop the test, so when a bad picture is accepted the checks on the error still
    // report too.
    EXPECT_EQ(d.image, nullptr);
    // Stops here if there is no message, as the comparison below would have nothing to compare.
    ASSERT_NE(d.error, nullptr);
    // Compares the text, not the pointers, so the strings at the top must match the reader's
    // letter for letter.
    EXPECT_STREQ(d.error, GetParam().message);
}

// The name of each case comes from its description, and GoogleTest needs these names to be unique
// within the suite. A new row therefore needs a description that still differs once caseName has
// converted it.
INSTANTIATE_TEST_SUITE_P(OneFieldWrong, MalformedTest, ::testing::ValuesIn(malformedCases),
                         [](const auto& info) { return caseName(info.param.what); });

// The builder's defaults must themselves decode, or every case above would
// pass for the wrong reason.
TEST(BuilderTest, TheValidStartingPointsDecode)
{
    // Each f is a copy that the body changes step by step: with file header, then bare, then bare
    // with a core header. The changes add up, so their order matters.
    for (BmpFields f : {valid24(), valid8(), validBitFields()}) {
        SCOPED_TRACE(testing::Message() << f.bitsPerPixel << " bits");
        Decoded d(buildBmp(f));
        // The text after the check is evaluated just on failure, so d.error isn't used when the
        // picture decodes.
        EXPECT_NE(d.image, nullptr) << d.error;
        // A bare header has no pixel offset, so the start of the pixels must follow from the
        // header, masks and table alone.
        f.fileHeader = false;
        Decoded bare(buildBmp(f));
        EXPECT_NE(bare.image, nullptr) << bare.error;
        f.headerSize = 12;
        // The core header has no place for a compression, masks or a colour count, so these are
        // reset to fit it; masks left in the fields would no longer be described by the header.
        f.compression = 0; f.masks.clear(); f.coloursUsed = 0;
        // With neither a colour count nor a pixel offset to shorten it, an 8-bit table must be
        // complete: 256 entries of 3 bytes, 768 in all, in place of the 16 bytes from valid8.
        if (f.bitsPerPixel == 8)
            f.colourTable.assign(256 * 3, 0x40);
        Decoded core(buildBmp(f));
        EXPECT_NE(core.image, nullptr) << core.error;
    }
}

}  // namespace
