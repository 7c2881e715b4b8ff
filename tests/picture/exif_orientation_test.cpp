// jpegExifOrientation on JPEG heads built byte by byte: each orientation in
// both byte orders, where the EXIF segment may sit, and malformed segments,
// each with the one field that is wrong named, all read as 1. Every fixture
// lies in a block of exactly its own size, so the sanitizer build proves that
// nothing outside the bytes is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exif_orientation.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes* to, uint16_t value, bool bigEndian)
{
    if (bigEndian)
        to->insert(to->end(), {(uint8_t)(value >> 8), (uint8_t)value});
    else
        to->insert(to->end(), {(uint8_t)value, (uint8_t)(value >> 8)});
}

void put32(Bytes* to, uint32_t value, bool bigEndian)
{
    put16(to, (uint16_t)(bigEndian ? value >> 16 : value), bigEndian);
    put16(to, (uint16_t)(bigEndian ? value : value >> 16), bigEndian);
}

// One IFD entry: tag, type, count and the 4-byte value field, a SHORT in its
// first two bytes.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint16_t value;
};
const uint16_t orientationTag = 0x0112;
const uint16_t shortType = 3;
const uint16_t longType = 4;

Entry orientation(uint16_t value) { return {orientationTag, shortType, 1, value}; }

// A TIFF block as EXIF holds it: header, then IFD0 at offset 8 with the
// entries given, then the offset of the next IFD.
struct Tiff {
    bool bigEndian = false;
    std::vector<Entry> entries = {orientation(6)};
    uint32_t ifdOffset = 8;
    uint16_t magic = 42;
    int declaredEntries = -1;   // the IFD's count field, if not entries.size()
    uint32_t nextIfd = 0;
    std::string byteOrder;      // if not "II" / "MM" as bigEndian says
};

Bytes tiffBytes(const Tiff& t)
{
    Bytes b;
    std::string order = !t.byteOrder.empty() ? t.byteOrder : t.bigEndian ? "MM" : "II";
    b.insert(b.end(), order.begin(), order.end());
    put16(&b, t.magic, t.bigEndian);
    put32(&b, t.ifdOffset, t.bigEndian);
    put16(&b, (uint16_t)(t.declaredEntries >= 0 ? t.declaredEntries : (int)t.entries.size()), t.bigEndian);
    for (const Entry& e : t.entries) {
        put16(&b, e.tag, t.bigEndian);
        put16(&b, e.type, t.bigEndian);
        put32(&b, e.count, t.bigEndian);
        put16(&b, e.value, t.bigEndian);
        put16(&b, 0, t.bigEndian);
    }
    put32(&b, t.nextIfd, t.bigEndian);
    return b;
}

// A marker segment: FF, marker, big-endian length (counting itself), body.
Bytes segment(uint8_t marker, const Bytes& body, int declaredLength = -1)
{
    Bytes b = {0xFF, marker};
    put16(&b, (uint16_t)(declaredLength >= 0 ? declaredLength : (int)body.size() + 2), true);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes exifBody(const Bytes& tiff)
{
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}

const Bytes startOfImage = {0xFF, 0xD8};
const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes startOfScan = segment(0xDA, {1, 1, 0, 0, 0x3F, 0});

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A JPEG head as cameras write it: SOI, JFIF, the EXIF segment, the scan.
Bytes jpegWith(const Tiff& t)
{
    return joined({startOfImage, jfif, segment(0xE1, exifBody(tiffBytes(t))), startOfScan});
}

// The parser run over a copy in a block of exactly the fixture's size.
int orientationOf(const Bytes& bytes)
{
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() > 0 ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return jpegExifOrientation(exact.get(), bytes.size());
}

TEST(ExifOrientation, EveryValueInBothByteOrders)
{
    for (bool bigEndian : {false, true})
        for (uint16_t value = 1; value <= 8; value++) {
            SCOPED_TRACE((bigEndian ? "MM, orientation " : "II, orientation ") + std::to_string(value));
            Tiff t;
            t.bigEndian = bigEndian;
            // Other tags around it, as cameras write them (Make, Model, XResolution).
            t.entries = {{0x010F, 2, 6, 0}, {0x0110, 2, 8, 0}, orientation(value), {0x011A, 5, 1, 0}};
            EXPECT_EQ(orientationOf(jpegWith(t)), value);
        }
}

TEST(ExifOrientation, WhereTheSegmentMaySit)
{
    Tiff six;
    Bytes exif = segment(0xE1, exifBody(tiffBytes(six)));
    Bytes xmp = segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0});
    struct Case {
        const char* name;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"right after SOI, no JFIF", joined({startOfImage, exif, startOfScan}), 6},
        {"after an XMP APP1 (not Exif)", joined({startOfImage, xmp, exif, startOfScan}), 6},
        {"fill bytes 0xFF before its marker", joined({startOfImage, jfif, {0xFF, 0xFF}, exif, startOfScan}), 6},
        {"the first Exif segment counts", joined({startOfImage, exif, segment(0xE1, exifBody(tiffBytes([] {
                                                      Tiff t;
                                                      t.entries = {orientation(3)};
                                                      return t;
                                                  }()))), startOfScan}), 6},
        {"after the scan begins: not looked for", joined({startOfImage, jfif, startOfScan, exif}), 1},
        {"no EXIF at all", joined({startOfImage, jfif, startOfScan}), 1},
        {"no orientation entry", jpegWith([] {
             Tiff t;
             t.entries = {{0x010F, 2, 6, 0}};
             return t;
         }()), 1},
        {"not a JPEG (PNG signature)", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 1},
        {"SOI alone", startOfImage, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orientationOf(c.bytes), c.expected);
    }
}

TEST(ExifOrientation, MalformedSegmentsReadAsUpright)
{
    Tiff six;
    Bytes tiff = tiffBytes(six);
    Bytes exifSegment = segment(0xE1, exifBody(tiff));
    auto tiffWith = [](void (*change)(Tiff*)) {
        Tiff t;
        change(&t);
        return jpegWith(t);
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        // The segment's length says more than the file holds: the file ends
        // inside the EXIF segment.
        {"file cut inside the EXIF segment", joined({startOfImage, Bytes(exifSegment.begin(), exifSegment.end() - 10)})},
        {"file cut inside the length field", joined({startOfImage, Bytes{0xFF, 0xE1, 0x00}})},
        {"segment length 1 (less than itself)", joined({startOfImage, segment(0xE1, exifBody(tiff), 1), startOfScan})},
        // The segment is declared 12 bytes short of the orientation entry,
        // which still follows in the file: it must not be read from there.
        {"entry past the segment's end, inside the file",
         joined({startOfImage, segment(0xE1, exifBody(tiff), (int)(exifBody(tiff).size() + 2 - 12)), tiff})},
        {"IFD0 offset past the segment's end", tiffWith([](Tiff* t) { t->ifdOffset = 4096; })},
        {"IFD0 offset near 2^32 (no wrap-around)", tiffWith([](Tiff* t) { t->ifdOffset = 0xFFFFFFFA; })},
        {"IFD0 offset 0: the header read as an IFD of 0x4949 entries", tiffWith([](Tiff* t) { t->ifdOffset = 0; })},
        {"entry count larger than the entries present", tiffWith([](Tiff* t) {
             t->entries = {{0x010F, 2, 6, 0}};
             t->declaredEntries = 40;
         })},
        // A loop of IFD offsets: IFD0's link to the next IFD points back at
        // itself. Only IFD0 is read, so this ends too.
        {"next-IFD link pointing back at IFD0", tiffWith([](Tiff* t) {
             t->entries = {{0x010F, 2, 6, 0}};
             t->nextIfd = 8;
         })},
        {"orientation as LONG, not SHORT", tiffWith([](Tiff* t) { t->entries = {{orientationTag, longType, 1, 6}}; })},
        {"orientation with count 2", tiffWith([](Tiff* t) { t->entries = {{orientationTag, shortType, 2, 6}}; })},
        {"orientation 0", tiffWith([](Tiff* t) { t->entries = {orientation(0)}; })},
        {"orientation 9", tiffWith([](Tiff* t) { t->entries = {orientation(9)}; })},
        {"TIFF magic 43, not 42", tiffWith([](Tiff* t) { t->magic = 43; })},
        {"byte order \"IM\"", tiffWith([](Tiff* t) { t->byteOrder = "IM"; })},
        {"Exif signature without its two zero bytes", joined({startOfImage, segment(0xE1, {'E', 'x', 'i', 'f'}), startOfScan})},
        {"TIFF block of one byte", joined({startOfImage, segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I'}), startOfScan})},
        {"a byte that is not a marker where one must be", joined({startOfImage, Bytes{0x00, 0xE1}, exifSegment})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orientationOf(c.bytes), 1);
    }
}

}  // namespace
