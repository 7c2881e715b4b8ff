// libFuzzer target for the EXIF orientation parser: any bytes in, an
// orientation from 1 to 8 out, never a read outside them nor a hang. Also run
// over its seed corpus by replay_main.cpp as an ordinary test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int orientation = jpegExifOrientation(data, size);
    if (orientation < 1 || orientation > 8) {
        fprintf(stderr, "exif_fuzz: orientation %d, outside 1..8\n", orientation);
        abort();
    }
    return 0;
}
