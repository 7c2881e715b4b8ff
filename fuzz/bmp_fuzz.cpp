// libFuzzer target for the BMP reader's in-memory core: any bytes in, either a
// whole picture or one of the reader's messages out, never a crash. Also run
// over the seed corpus by replay_main.cpp as an ordinary test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bmp_reader.h"

static void fail(const char* what)
{
    fprintf(stderr, "bmp_fuzz: %s\n", what);
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* error = nullptr;
    RgbImage* image = decodeBmp(data, size, &error);
    if (image == nullptr) {
        if (error != bmpConversionErrorMessage && error != bmpUnknownFormatMessage && error != bmpOutOfMemoryMessage)
            fail("refused without one of the reader's messages");
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->data == nullptr)
        fail("returned a picture with no size or no pixel block");
    if (image->width > bmpMaxSide || image->height > bmpMaxSide)
        fail("returned a picture larger than the documented limit");
    // Read every byte: the sanitizers then prove the block is as big as the
    // record says.
    unsigned sum = 0;
    size_t bytes = (size_t)image->width * (size_t)image->height * 3;
    for (size_t i = 0; i < bytes; i++)
        sum += image->data[i];
    volatile unsigned keep = sum;
    (void)keep;
    freeRgbImage(image);
    return 0;
}
