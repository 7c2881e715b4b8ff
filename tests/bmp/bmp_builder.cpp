// Builds BMP files byte by byte for the reader's tests. Little-endian fields
// at their published offsets; nothing is checked, so a test can write any value.
#include "bmp_builder.h"

#include <cstdlib>

namespace {

void putU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    putU16(out, value & 0xFFFFu);
    putU16(out, value >> 16);
}

}  // namespace

size_t storedRowBytes(int width, int bitsPerPixel)
{
    return ((size_t)width * (size_t)bitsPerPixel + 31) / 32 * 4;
}

std::vector<uint8_t> patternPixels(int width, int height, int bitsPerPixel)
{
    size_t count = storedRowBytes(width, bitsPerPixel) * (size_t)std::abs(height);
    std::vector<uint8_t> pixels(count);
    for (size_t i = 0; i < count; i++)
        pixels[i] = (uint8_t)((i * 37 + 11) & 0xFF);
    return pixels;
}

BmpFields withPatternPixels(BmpFields fields)
{
    fields.pixels = patternPixels(fields.width, fields.height, fields.bitsPerPixel);
    return fields;
}

std::vector<uint8_t> buildBmp(const BmpFields& f)
{
    std::vector<uint8_t> header;
    putU32(header, f.headerSize);
    if (f.headerSize == 12) {
        putU16(header, (uint32_t)f.width & 0xFFFFu);
        putU16(header, (uint32_t)f.height & 0xFFFFu);
        putU16(header, f.planes);
        putU16(header, f.bitsPerPixel);
    } else {
        putU32(header, (uint32_t)f.width);
        putU32(header, (uint32_t)f.height);
        putU16(header, f.planes);
        putU16(header, f.bitsPerPixel);
        putU32(header, f.compression);
        putU32(header, (uint32_t)f.pixels.size());   // image size
        putU32(header, 2835);                        // pixels per metre, x and y
        putU32(header, 2835);
        putU32(header, f.coloursUsed);
        putU32(header, 0);                           // important colours
        // Known larger headers (up to 124 bytes) are padded with zeros; an
        // absurd size is written as the field alone.
        if (f.headerSize > 40 && f.headerSize <= 124)
            header.resize(f.headerSize, 0);
    }
    for (uint32_t mask : f.masks)
        putU32(header, mask);
    header.insert(header.end(), f.colourTable.begin(), f.colourTable.end());

    std::vector<uint8_t> out;
    if (f.fileHeader) {
        uint32_t offset = f.pixelOffsetGiven ? f.pixelOffset : (uint32_t)(14 + header.size());
        out.push_back('B');
        out.push_back('M');
        putU32(out, (uint32_t)(14 + header.size() + f.pixels.size()));
        putU32(out, 0);                              // two reserved fields
        putU32(out, offset);
    }
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    return out;
}
