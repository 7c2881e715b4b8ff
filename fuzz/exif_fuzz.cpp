// libFuzzer target for the EXIF orientation parser, and the header size
// reader that walks the same JPEG markers: any bytes in, an orientation from
// 1 to 8 (and a size or none) out, never a read outside them nor a hang.
// Also run over its seed corpus by replay_main.cpp as an ordinary test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exif_orientation.h"
#include "picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int orientation = jpegExifOrientation(data, size);
    if (orientation < 1 || orientation > 8) {
        fprintf(stderr, "exif_fuzz: orientation %d, outside 1..8\n", orientation);
        abort();
    }
    PictureSize stored;
    if (headerSize(data, size, &stored) && (stored.width < 0 || stored.height < 0)) {
        fprintf(stderr, "exif_fuzz: header size %d x %d\n", stored.width, stored.height);
        abort();
    }
    return 0;
}
