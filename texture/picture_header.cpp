// headerSize: fixed places in PNG, GIF and BMP headers; in a JPEG, its marker
// segments walked to the first frame header, each length checked first.
#include "picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads at most 4 bytes without a length check, so the caller must first make sure they are there.
uint32_t bigEndian(const unsigned char* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | p[i];
    return value;
}

// Starts from the last byte, the most significant: 80 02 gives 0x0280, 640.
uint32_t littleEndian(const unsigned char* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | p[i];
    return value;
}

// Start-of-frame markers: C0 to CF but C4 (Huffman tables), C8 and CC.
bool isFrameHeader(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Relies on headerSize having matched FF D8, so the walk starts just after those two bytes.
bool jpegSize(const unsigned char* bytes, size_t size, PictureSize* stored)
{
    size_t at = 2;
    // No step below takes at past size, so the unsigned size - at cannot wrap round.
    while (size - at >= 4) {
        if (bytes[at] != 0xFF)
            return false;
        unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {
            at++;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // no length
            at += 2;
            continue;
        }
        size_t length = bigEndian(bytes + at + 2, 2);
        // The length counts its own two bytes but not the marker's, hence the - 2. Scan data or
        // the end of the image stops the search.
        if (length < 2 || length > size - at - 2 || marker == 0xDA || marker == 0xD9)
            return false;
        if (isFrameHeader(marker)) {
            // 7 covers the length, one precision byte, then height and width, so the reads up to
            // at + 8 stay inside the segment.
            if (length < 7)
                return false;
            stored->height = (int)bigEndian(bytes + at + 5, 2);
            stored->width = (int)bigEndian(bytes + at + 7, 2);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool headerSize(const unsigned char* bytes, size_t size, PictureSize* stored)
{
    if (size >= 24 && std::memcmp(bytes, "\x89PNG\r\n\x1A\n", 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        uint32_t width = bigEndian(bytes + 16, 4), height = bigEndian(bytes + 20, 4);
        // Anything larger would not fit the int fields.
        if (width > INT32_MAX || height > INT32_MAX)
            return false;
        *stored = {(int)width, (int)height};
        return true;
    }
    if (size >= 10 && std::memcmp(bytes, "GIF8", 4) == 0) {
        *stored = {(int)littleEndian(bytes + 6, 2), (int)littleEndian(bytes + 8, 2)};
        return true;
    }
    // A 12-byte core header keeps 16-bit sides at other offsets, so it gets false here.
    if (size >= 26 && bytes[0] == 'B' && bytes[1] == 'M' && littleEndian(bytes + 14, 4) >= 40) {
        int32_t width = (int32_t)littleEndian(bytes + 18, 4), height = (int32_t)littleEndian(bytes + 22, 4);
        // Its absolute value does not fit in an int. Other negatives are fine: a top-down height
        // of -480 gives 480.
        if (width == INT32_MIN || height == INT32_MIN)
            return false;
        *stored = {std::abs(width), std::abs(height)};
        return true;
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return jpegSize(bytes, size, stored);
    return false;
}
