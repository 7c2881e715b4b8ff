// The generator's own bitmap encoder: just enough of the format for one
// 24-bit bottom-up picture with the common 40-byte information header.
#include "bmp_writer.h"

#include <cstddef>

namespace {

const uint32_t fileHeaderBytes = 14;
const uint32_t infoHeaderBytes = 40;
const uint32_t pixelsPerMetre = 2835;   // 72 dots per inch; readers ignore it

void putLittle16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void putLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    putLittle16(out, value & 0xffff);
    putLittle16(out, value >> 16);
}

} // namespace

std::vector<uint8_t> encodeBmp24(const std::vector<uint8_t>& rgb, int width, int height)
{
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    const uint32_t pixelOffset = fileHeaderBytes + infoHeaderBytes;

    std::vector<uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putLittle32(out, pixelOffset + pixelBytes);   // file size
    putLittle32(out, 0);                          // two reserved fields
    putLittle32(out, pixelOffset);

    putLittle32(out, infoHeaderBytes);
    putLittle32(out, static_cast<uint32_t>(width));
    putLittle32(out, static_cast<uint32_t>(height));   // positive: bottom row first
    putLittle16(out, 1);                               // colour planes
    putLittle16(out, 24);                              // bits per pixel
    putLittle32(out, 0);                               // no compression
    putLittle32(out, pixelBytes);
    putLittle32(out, pixelsPerMetre);
    putLittle32(out, pixelsPerMetre);
    putLittle32(out, 0);                               // no colour table
    putLittle32(out, 0);

    for (int row = 0; row < height; row++) {
        const size_t rowStart = static_cast<size_t>(row) * static_cast<size_t>(width) * 3;
        for (int col = 0; col < width; col++) {
            const size_t p = rowStart + static_cast<size_t>(col) * 3;
            out.push_back(rgb[p + 2]);
            out.push_back(rgb[p + 1]);
            out.push_back(rgb[p]);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; pad++)
            out.push_back(0);
    }
    return out;
}
