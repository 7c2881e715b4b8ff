// The BMP reader: loadBmpImage slurps the file (readPictureFile: regular
// files only, size capped), decodeBmp checks every header field against the bytes actually
// present before it allocates, then converts the rows to packed RGB.
#include "bmp_reader.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void (*bmpFailureBox)(const char* text) = nullptr;

const char* const bmpOpenFailedMessage = "Failed to open DIB file %s.\n";
const char* const bmpUnknownFormatMessage = "Unknown DIB file format.";
const char* const bmpConversionErrorMessage = "Image file conversion error.";
const char* const bmpOutOfMemoryMessage = "Out of memory.";

namespace {

const size_t fileHeaderBytes = 14;
const uint32_t coreHeaderBytes = 12;
const uint32_t infoHeaderBytes = 40;
const uint32_t compressionNone = 0;
const uint32_t compressionBitFields = 3;
const size_t maskBytes = 12;   // red, green, blue masks after a 40-byte header

// One colour channel of a direct pixel: where its bits sit and their maximum.
struct Channel {
    uint32_t mask;
    unsigned shift;
    uint32_t maxValue;
};

// What the headers say, once every field has been checked against the file.
struct Layout {
    int width;
    int rows;                        // always positive
    bool topDown;                    // the file stores its top row first
    unsigned bitsPerPixel;
    const unsigned char* palette;
    size_t paletteEntries;           // entries actually present in the file
    size_t paletteEntryBytes;        // 4 (B, G, R, unused) or 3 for core headers
    Channel channels[3];             // red, green, blue for 16 and 32 bits
    const unsigned char* pixels;
    size_t rowBytes;                 // stored row, padded to 4 bytes
};

uint16_t readU16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

uint32_t readU32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Sizes the various BMP information headers have had; a file that starts with
// one of them is taken to be a bare header (no 14-byte file header in front).
bool isKnownDibHeaderSize(uint32_t size)
{
    switch (size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        return true;
    default:
        return false;
    }
}

bool setChannel(Channel* channel, uint32_t mask)
{
    if (mask == 0)
        return false;
    unsigned shift = 0;
    while ((mask >> shift & 1u) == 0)
        shift++;
    uint32_t bits = mask >> shift;
    if ((bits & (bits + 1u)) != 0)   // holes in the mask: not one run of bits
        return false;
    channel->mask = mask;
    channel->shift = shift;
    channel->maxValue = bits;
    return true;
}

// Red, green, blue masks: each one run of bits, inside the pixel, no overlap.
bool setChannels(Layout* layout, const uint32_t masks[3])
{
    uint32_t pixelBits = layout->bitsPerPixel == 32 ? 0xFFFFFFFFu : (1u << layout->bitsPerPixel) - 1u;
    uint32_t seen = 0;
    for (int c = 0; c < 3; c++) {
        if ((masks[c] & ~pixelBits) != 0 || (masks[c] & seen) != 0)
            return false;
        if (!setChannel(&layout->channels[c], masks[c]))
            return false;
        seen |= masks[c];
    }
    return true;
}

bool isAcceptedDepth(unsigned bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The information header's fields, as read; a core header has no
// compression or colour count and leaves them 0.
struct Header {
    bool hasFileHeader;
    size_t infoAt;                   // where the information header starts
    uint32_t headerBytes;            // 12 or 40
    int64_t width, height;           // 64 bits: a height of INT_MIN negates safely
    unsigned planes, bits;
    uint32_t compression;
    uint32_t coloursUsed;
};

// Finds the information header (after a file header, or at the start of a
// bare one) and reads its fields.
const char* readHeader(const unsigned char* bytes, size_t size, Header* h)
{
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        h->hasFileHeader = true;
        h->infoAt = fileHeaderBytes;
    } else if (size >= 4 && isKnownDibHeaderSize(readU32(bytes))) {
        h->hasFileHeader = false;
        h->infoAt = 0;
    } else {
        return bmpConversionErrorMessage;
    }
    if (size < h->infoAt + 4)
        return bmpConversionErrorMessage;
    h->headerBytes = readU32(bytes + h->infoAt);
    if (h->headerBytes != infoHeaderBytes && h->headerBytes != coreHeaderBytes)
        return bmpUnknownFormatMessage;
    if (size < h->infoAt + h->headerBytes)
        return bmpConversionErrorMessage;

    const unsigned char* p = bytes + h->infoAt;
    h->compression = compressionNone;
    h->coloursUsed = 0;
    if (h->headerBytes == coreHeaderBytes) {
        h->width = readU16(p + 4);
        h->height = readU16(p + 6);
        h->planes = readU16(p + 8);
        h->bits = readU16(p + 10);
    } else {
        h->width = (int32_t)readU32(p + 4);
        h->height = (int32_t)readU32(p + 8);
        h->planes = readU16(p + 12);
        h->bits = readU16(p + 14);
        h->compression = readU32(p + 16);
        h->coloursUsed = readU32(p + 32);
    }
    return nullptr;
}

// Checks the header's fields against each other and against the bytes that
// follow it, then places the masks, colour table and pixel rows. Returns the
// message for the first thing wrong, or nullptr with *layout filled in.
const char* readLayout(const unsigned char* bytes, size_t size, Layout* layout)
{
    Header h;
    if (const char* error = readHeader(bytes, size, &h))
        return error;
    unsigned bits = h.bits;
    if (h.planes != 1 || h.width <= 0 || h.height == 0 || h.height == INT_MIN || !isAcceptedDepth(bits))
        return bmpConversionErrorMessage;
    layout->bitsPerPixel = bits;
    layout->topDown = h.height < 0;
    int64_t rows = h.height < 0 ? -h.height : h.height;

    bool bitFields = h.compression == compressionBitFields;
    if (h.compression != compressionNone && !(bitFields && (bits == 16 || bits == 32)))
        return bmpConversionErrorMessage;

    if (h.coloursUsed > 256 || (bits <= 8 && h.coloursUsed > (1u << bits)))
        return bmpConversionErrorMessage;
    size_t declaredEntries = h.coloursUsed != 0 ? h.coloursUsed : bits <= 8 ? (size_t)1 << bits : 0;
    layout->paletteEntryBytes = h.headerBytes == coreHeaderBytes ? 3 : 4;

    size_t masksAt = h.infoAt + h.headerBytes;
    size_t tableAt = masksAt + (bitFields ? maskBytes : 0);
    if (tableAt > size)
        return bmpConversionErrorMessage;
    uint32_t masks[3];
    if (bitFields) {
        for (int c = 0; c < 3; c++)
            masks[c] = readU32(bytes + masksAt + 4 * c);
    } else if (bits == 16) {
        masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000; masks[1] = 0x00FF00; masks[2] = 0x0000FF;
    }
    if ((bits == 16 || bits == 32) && !setChannels(layout, masks))
        return bmpConversionErrorMessage;

    size_t pixelsAt;
    if (h.hasFileHeader) {
        // The file header says where the pixels are; a colour table that
        // claims more entries than fit before them is cut to what is there.
        pixelsAt = readU32(bytes + 10);
        if (pixelsAt < tableAt || pixelsAt >= size)
            return bmpConversionErrorMessage;
        size_t room = (pixelsAt - tableAt) / layout->paletteEntryBytes;
        layout->paletteEntries = declaredEntries < room ? declaredEntries : room;
    } else {
        // A bare header: the pixels follow the whole colour table.
        if (declaredEntries > (size - tableAt) / layout->paletteEntryBytes)
            return bmpConversionErrorMessage;
        pixelsAt = tableAt + declaredEntries * layout->paletteEntryBytes;
        layout->paletteEntries = declaredEntries;
    }
    layout->palette = bytes + tableAt;

    // At most (2^31 - 1) * 32 bits: no overflow in 64 bits. The product with
    // the row count might overflow, so compare by division instead.
    uint64_t rowBytes = ((uint64_t)h.width * bits + 31) / 32 * 4;
    if (rowBytes > (size - pixelsAt) / (uint64_t)rows)
        return bmpConversionErrorMessage;   // pixel data cut short
    if (h.width > bmpMaxSide || rows > bmpMaxSide)
        return bmpOutOfMemoryMessage;

    layout->width = (int)h.width;
    layout->rows = (int)rows;
    layout->rowBytes = (size_t)rowBytes;
    layout->pixels = bytes + pixelsAt;
    return nullptr;
}

unsigned char scaleChannel(uint32_t pixel, const Channel& channel)
{
    uint64_t value = (pixel & channel.mask) >> channel.shift;
    return (unsigned char)((value * 255 + channel.maxValue / 2) / channel.maxValue);
}

// Converts one stored row into packed RGB. Fails only on a palette index past
// the colour table.
bool convertRow(const Layout& layout, const unsigned char* in, unsigned char* out)
{
    for (int x = 0; x < layout.width; x++, out += 3) {
        size_t at = (size_t)x;
        switch (layout.bitsPerPixel) {
        case 1: case 4: case 8: {
            unsigned bits = layout.bitsPerPixel;
            size_t bitAt = at * bits;
            unsigned shift = 8 - bits - (unsigned)(bitAt % 8);   // leftmost pixel in the high bits
            size_t index = (size_t)(in[bitAt / 8] >> shift) & ((1u << bits) - 1u);
            if (index >= layout.paletteEntries)
                return false;
            const unsigned char* entry = layout.palette + index * layout.paletteEntryBytes;
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
            break;
        }
        case 16:
        case 32: {
            uint32_t pixel = layout.bitsPerPixel == 16 ? readU16(in + 2 * at) : readU32(in + 4 * at);
            for (int c = 0; c < 3; c++)
                out[c] = scaleChannel(pixel, layout.channels[c]);
            break;
        }
        default: {   // 24 bits, the one depth left: blue, green, red
            const unsigned char* p = in + 3 * at;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            break;
        }
        }
    }
    return true;
}

// How the picture file is opened differs by system; everything after the
// open is the same.
int openPicture(const char* fileName)
{
#ifdef _WIN32
    // Binary, or the C runtime would turn CR LF in the pixels into LF.
    return open(fileName, O_RDONLY | O_BINARY);
#else
    // Non-blocking, so that a pipe with no writer cannot stall the open; it is
    // refused below as not a regular file.
    return open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
}

}  // namespace

// Writes "Error: <message>" and, when there is one, the reason on a second
// line; the program's failure box, if it has one, shows the same text.
void reportPictureFailure(const char* message, const char* fileName, const char* reason)
{
    std::string text;
    if (message == bmpOpenFailedMessage) {
        int length = snprintf(nullptr, 0, bmpOpenFailedMessage, fileName);
        text.resize((size_t)length + 1);
        snprintf(&text[0], text.size(), bmpOpenFailedMessage, fileName);
        text.resize((size_t)length);
    } else {
        text = std::string(message) + "\n";
    }
    if (reason != nullptr)
        text += std::string(reason) + "\n";
    fputs("Error: ", stderr);
    fputs(text.c_str(), stderr);
    if (bmpFailureBox != nullptr) {
        fflush(stderr);
        text.pop_back();   // the box needs no final newline
        bmpFailureBox(text.c_str());
    }
}

RgbImage* decodeBmp(const unsigned char* bytes, size_t size, const char** error)
{
    Layout layout;
    *error = readLayout(bytes, size, &layout);
    if (*error != nullptr)
        return nullptr;

    RgbImage* image = (RgbImage*)malloc(sizeof(RgbImage));
    size_t outRowBytes = (size_t)layout.width * 3;
    unsigned char* data = image != nullptr ? (unsigned char*)malloc(outRowBytes * (size_t)layout.rows) : nullptr;
    if (data == nullptr) {
        free(image);
        *error = bmpOutOfMemoryMessage;
        return nullptr;
    }
    image->width = layout.width;
    image->height = layout.rows;
    image->data = data;

    for (int row = 0; row < layout.rows; row++) {
        int stored = layout.topDown ? layout.rows - 1 - row : row;   // bottom row first
        if (!convertRow(layout, layout.pixels + (size_t)stored * layout.rowBytes, data + (size_t)row * outRowBytes)) {
            freeRgbImage(image);
            *error = bmpConversionErrorMessage;
            return nullptr;
        }
    }
    return image;
}

unsigned char* readPictureFile(const char* fileName, size_t* size)
{
    if (fileName == nullptr) {
        reportPictureFailure(bmpOpenFailedMessage, "(no name)", nullptr);
        return nullptr;
    }
    int fd = openPicture(fileName);
    if (fd < 0) {
        reportPictureFailure(bmpOpenFailedMessage, fileName, strerror(errno));
        return nullptr;
    }
    // Only regular files: a directory cannot be read, and a device or pipe
    // could feed us without end.
    struct stat info;
    const char* notReadable = nullptr;
    if (fstat(fd, &info) != 0)
        notReadable = strerror(errno);
    else if (S_ISDIR(info.st_mode))
        notReadable = strerror(EISDIR);
    else if (!S_ISREG(info.st_mode))
        notReadable = "Not a regular file";
    if (notReadable != nullptr) {
        close(fd);
        reportPictureFailure(bmpOpenFailedMessage, fileName, notReadable);
        return nullptr;
    }
    if ((uint64_t)info.st_size > bmpMaxFileBytes) {
        close(fd);
        char reason[128];
        snprintf(reason, sizeof reason, "The file is %llu bytes; no picture this reader accepts needs more than %llu.",
                 (unsigned long long)info.st_size, (unsigned long long)bmpMaxFileBytes);
        reportPictureFailure(bmpOutOfMemoryMessage, fileName, reason);
        return nullptr;
    }
    size_t fileSize = (size_t)info.st_size;
    unsigned char* bytes = (unsigned char*)malloc(fileSize > 0 ? fileSize : 1);
    if (bytes == nullptr) {
        close(fd);
        reportPictureFailure(bmpOutOfMemoryMessage, fileName, nullptr);
        return nullptr;
    }
    size_t got = 0;
    while (got < fileSize) {
        ssize_t n = read(fd, bytes + got, fileSize - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int reason = errno;
            close(fd);
            free(bytes);
            reportPictureFailure(bmpOpenFailedMessage, fileName, strerror(reason));
            return nullptr;
        }
        if (n == 0)
            break;   // the file shrank while we read it: decode what is there
        got += (size_t)n;
    }
    close(fd);
    *size = got;
    return bytes;
}

RgbImage* loadBmpImage(const char* fileName)
{
    size_t size;
    unsigned char* bytes = readPictureFile(fileName, &size);
    if (bytes == nullptr)
        return nullptr;
    const char* error;
    RgbImage* image = decodeBmp(bytes, size, &error);
    free(bytes);
    if (image == nullptr)
        reportPictureFailure(error, fileName, nullptr);
    return image;
}

void freeRgbImage(RgbImage* image)
{
    if (image == nullptr)
        return;
    free(image->data);
    free(image);
}
