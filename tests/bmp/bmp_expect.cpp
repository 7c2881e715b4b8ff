// Compares a decoded picture with the expected one and names the first few
// pixels that differ, by column and row counted from the top; names test cases.
#include "bmp_expect.h"

#include <cctype>

::testing::AssertionResult samePicture(const RgbImage* image, const Picture& expected)
{
    if (image == nullptr)
        return ::testing::AssertionFailure() << "no picture was returned";
    if (image->data == nullptr)
        return ::testing::AssertionFailure() << "picture has no pixel block";
    // Checked before any pixel is read, because the loops below index the image by the expected
    // size.
    if (image->width != expected.width || image->height != expected.height)
        return ::testing::AssertionFailure() << "size " << image->width << " x " << image->height
                                             << ", expected " << expected.width << " x " << expected.height;
    int wrong = 0;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // With height 3, y = 0 reads the image's row 2, the last one in memory.
    for (int y = 0; y < expected.height; y++) {
        // The reader returns the bottom row first.
        const unsigned char* row = image->data + (size_t)(expected.height - 1 - y) * (size_t)expected.width * 3;
        for (int x = 0; x < expected.width; x++) {
            // Relies on topRowFirst holding width * height entries.
            Rgb want = expected.topRowFirst[(size_t)y * (size_t)expected.width + (size_t)x];
            const unsigned char* got = row + 3 * x;
            if (got[0] == want.r && got[1] == want.g && got[2] == want.b)
                continue;
            // Counts every mismatch but describes only the first four. The unary plus prints the
            // channels as numbers, not characters.
            if (++wrong <= 4)
                result << "pixel (" << x << ", " << y << " from top): expected (" << +want.r << ", " << +want.g
                       << ", " << +want.b << "), got (" << +got[0] << ", " << +got[1] << ", " << +got[2] << ")\n";
        }
    }
    // The result began as a failure, so success needs a fresh one.
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return result << wrong << " pixel(s) differ";
}

// "5-6-5 masks" becomes "5_6_5_masks". Descriptions that differ only in punctuation would get the
// same name.
std::string caseName(const char* description)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative char values.
    for (const char* c = description; *c != '\0'; c++)
        name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
}
