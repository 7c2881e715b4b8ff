/*
 * Builds the icon file in memory: a 6-byte header, a 16-byte directory entry per picture, then the
 * PNG files back to back. The directory comes first, so each picture's offset is worked out from
 * the sizes before its bytes are appended.
 */
#include "ico_writer.h"

#include <stdexcept>

namespace {

void little16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 0x12345678 goes out as 78 56 34 12.
void little32(std::vector<uint8_t>& out, uint32_t v)
{
    little16(out, v & 0xFFFF);
    little16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> encodeIco(const std::vector<IcoImage>& images)
{
    if (images.empty() || images.size() > 0xFFFF)
        throw std::invalid_argument("encodeIco: between 1 and 65535 pictures");
    std::vector<uint8_t> out;
    little16(out, 0);   // reserved
    little16(out, 1);   // an icon, not a cursor
    little16(out, static_cast<uint32_t>(images.size()));
    // The first picture follows the directory: for three pictures, at 6 + 16 * 3 = 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const IcoImage& image : images) {
        if (image.size < 1 || image.size > 256)
            throw std::invalid_argument("encodeIco: sizes run from 1 to 256 pixels");
        const uint8_t side = static_cast<uint8_t>(image.size == 256 ? 0 : image.size);   // 0 stands for 256
        out.push_back(side);   // width
        out.push_back(side);   // height
        out.push_back(0);      // no palette
        out.push_back(0);      // reserved
        little16(out, 1);      // colour planes
        little16(out, 32);     // bits per pixel
        little32(out, static_cast<uint32_t>(image.png.size()));
        little32(out, offset);
        offset += static_cast<uint32_t>(image.png.size());
    }
    // Must keep the directory's order with no gaps, or the stored offsets miss their pictures.
    for (const IcoImage& image : images)
        out.insert(out.end(), image.png.begin(), image.png.end());
    return out;
}
