// jpegExifOrientation: walks the JPEG's marker segments up to the first
// "Exif" APP1, then that segment's TIFF block to the orientation entry of its
// first IFD. Every read is checked against the segment's length first.
#include "exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace {

const unsigned char markerPrefix = 0xFF;
const unsigned char startOfImage = 0xD8;
const unsigned char endOfImage = 0xD9;
const unsigned char startOfScan = 0xDA;   // the picture data: no EXIF after it
const unsigned char app1 = 0xE1;
const unsigned char exifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
const uint16_t tiffMagic = 42;
const uint16_t orientationTag = 0x0112;
const uint16_t shortType = 3;
const uint64_t ifdEntryBytes = 12;

// Markers that stand alone, with no length after them.
bool standsAlone(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);   // TEM, RST0-7
}

// The TIFF block inside the APP1 segment, in its own byte order.
struct Tiff {
    const unsigned char* bytes;
    uint64_t size;
    bool bigEndian;
};

bool read16(const Tiff& tiff, uint64_t at, uint16_t* value)
{
    if (at > tiff.size || tiff.size - at < 2)
        return false;
    const unsigned char* p = tiff.bytes + at;
    *value = tiff.bigEndian ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[1] << 8 | p[0]);
    return true;
}

bool read32(const Tiff& tiff, uint64_t at, uint32_t* value)
{
    uint16_t first, second;
    if (!read16(tiff, at, &first) || !read16(tiff, at + 2, &second))
        return false;
    *value = tiff.bigEndian ? (uint32_t)first << 16 | second : (uint32_t)second << 16 | first;
    return true;
}

// Only the first IFD is read: the orientation belongs there, and the links to
// further IFDs (which a damaged file may send round in a loop) are never followed.
int orientationInTiff(const unsigned char* bytes, uint64_t size)
{
    if (size < 2 || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
        return uprightOrientation;
    Tiff tiff{bytes, size, bytes[0] == 'M'};
    uint16_t magic, entries;
    uint32_t ifdAt;
    if (!read16(tiff, 2, &magic) || magic != tiffMagic || !read32(tiff, 4, &ifdAt) || !read16(tiff, ifdAt, &entries))
        return uprightOrientation;
    for (uint64_t i = 0; i < entries; i++) {
        uint64_t entry = (uint64_t)ifdAt + 2 + i * ifdEntryBytes;
        uint16_t tag, type, value;
        uint32_t count;
        if (!read16(tiff, entry, &tag) || !read16(tiff, entry + 2, &type) || !read32(tiff, entry + 4, &count))
            return uprightOrientation;   // the IFD is cut short
        if (tag != orientationTag)
            continue;
        if (type != shortType || count != 1 || !read16(tiff, entry + 8, &value) || value < 1 || value > 8)
            return uprightOrientation;
        return value;
    }
    return uprightOrientation;
}

}  // namespace

int jpegExifOrientation(const unsigned char* bytes, size_t size)
{
    if (size < 2 || bytes[0] != markerPrefix || bytes[1] != startOfImage)
        return uprightOrientation;
    size_t at = 2;
    while (size - at >= 2) {
        if (bytes[at] != markerPrefix)
            return uprightOrientation;   // no marker where one must be
        unsigned char marker = bytes[at + 1];
        if (marker == markerPrefix) {   // a fill byte before the marker
            at++;
            continue;
        }
        if (marker == startOfScan || marker == endOfImage)
            return uprightOrientation;
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (size - at < 4)
            return uprightOrientation;
        size_t length = (size_t)bytes[at + 2] << 8 | bytes[at + 3];   // counts itself, not the marker
        if (length < 2 || length > size - at - 2)
            return uprightOrientation;   // the segment is cut short
        const unsigned char* body = bytes + at + 4;
        size_t bodySize = length - 2;
        if (marker == app1 && bodySize >= sizeof exifSignature && std::memcmp(body, exifSignature, sizeof exifSignature) == 0)
            return orientationInTiff(body + sizeof exifSignature, bodySize - sizeof exifSignature);
        at += 2 + length;
    }
    return uprightOrientation;
}
