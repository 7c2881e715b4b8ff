// loadPictureFile: the file read once; the BMP reader's answer kept when it
// has a picture, or when it is a BMP of the kind the reader knows; otherwise
// the decoder's picture, upright and scaled, and a line saying so. The file's bytes and each larger stage are freed as soon as
// the next exists, so a 48 MP photo is held whole only once.
#include "picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bmp_reader.h"
#include "box_scaler.h"
#include "exif_orientation.h"
#include "picture_decoder.h"
#include "picture_header.h"
#include "upright.h"

namespace {

const char* const programName = "dancing-plon";

// The kind of file, from its first bytes, for the line that says what was
// read; "picture" when it is none of the kinds the decoder takes.
const char* kindOf(const unsigned char* bytes, size_t size)
{
    auto startsWith = [&](const char* magic, size_t length) {
        return size >= length && std::memcmp(bytes, magic, length) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return "JPEG";
    if (startsWith("\x89PNG\r\n\x1A\n", 8))
        return "PNG";
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6))
        return "GIF";
    if (startsWith("BM", 2))
        return "BMP";
    return "picture";
}

// What EXIF orientation 2 to 8 did, in words.
const char* const orientationWords[9] = {
    "", "",
    "mirrored left to right",
    "turned half round",
    "mirrored top to bottom",
    "turned a quarter clockwise and mirrored left to right",
    "turned a quarter clockwise",
    "turned a quarter anticlockwise and mirrored left to right",
    "turned a quarter anticlockwise",
};

std::string sizeText(PictureSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

}  // namespace

RgbImage* loadPictureFile(const char* fileName)
{
    size_t size;
    unsigned char* bytes = readPictureFile(fileName, &size);
    if (bytes == nullptr)
        return nullptr;   // reported as loadBmpImage reports it
    const char* readerError;
    RgbImage* image = decodeBmp(bytes, size, &readerError);
    if (image != nullptr) {
        free(bytes);
        return image;   // worn as it is, as CornerPlon.bmp would be
    }

    // A BMP whose header the reader knows is the reader's alone: what it
    // refuses there (rows cut short, run-length encoding, a bad colour table)
    // it refuses on purpose, where the decoder would fill in what is missing.
    const char* kind = kindOf(bytes, size);
    if (std::strcmp(kind, "BMP") == 0 && readerError != bmpUnknownFormatMessage) {
        free(bytes);
        reportPictureFailure(readerError, fileName, nullptr);
        return nullptr;
    }
    int orientation = std::strcmp(kind, "JPEG") == 0 ? jpegExifOrientation(bytes, size) : uprightOrientation;
    // Larger than the decoder takes: said in those words, which the
    // decoder's own ("Image not of any known type, or corrupt") are not.
    PictureSize header;
    bool tooLarge = headerSize(bytes, size, &header) && (header.width > bmpMaxSide || header.height > bmpMaxSide);
    DecodedPicture picture;
    const char* decoderReason;
    bool decoded = !tooLarge && decodePicture(bytes, size, &picture, &decoderReason);
    free(bytes);
    if (!decoded) {
        if (tooLarge)
            std::fprintf(stderr, "%s: %s is a %s of %d x %d pixels; the decoder takes at most %d a side.\n",
                         programName, fileName, kind, header.width, header.height, bmpMaxSide);
        else if (std::strcmp(kind, "picture") != 0)   // one of its kinds, damaged: say so
            std::fprintf(stderr, "%s: %s looks like a %s, but it cannot be decoded either (%s).\n", programName,
                         fileName, kind, decoderReason);
        reportPictureFailure(readerError, fileName, nullptr);
        return nullptr;
    }

    PictureSize stored{picture.rows.width, picture.rows.height};
    PictureSize scaled = scaledSize(stored);
    if (scaled.width != stored.width || scaled.height != stored.height) {
        PictureRows smaller;
        bool done = scaleDown(picture.rows, scaled, &smaller);
        free(picture.rows.data);
        if (!done) {
            reportPictureFailure(bmpOutOfMemoryMessage, fileName, nullptr);
            return nullptr;
        }
        picture.rows = smaller;
    }
    image = uprightImage(picture.rows, orientation);
    free(picture.rows.data);
    if (image == nullptr) {
        reportPictureFailure(bmpOutOfMemoryMessage, fileName, nullptr);
        return nullptr;
    }

    std::string line = std::string(programName) + ": " + fileName + " is not a BMP the reader takes (" + readerError +
                       "); decoded as a " + kind + (std::strcmp(kind, "GIF") == 0 ? " (its first frame)" : "") +
                       ", " + sizeText(stored);
    if (picture.transparent)
        line += ", its transparent parts laid over black";
    if (orientation != uprightOrientation)
        line += std::string(", ") + orientationWords[orientation] + " as its EXIF orientation (" +
                std::to_string(orientation) + ") says";
    PictureSize worn = orientedSize(scaled, orientation);
    if (scaled.width != stored.width || scaled.height != stored.height)
        line += ", scaled to " + sizeText(worn);
    else if (orientation >= 5)
        line += ", worn at " + sizeText(worn);
    std::fprintf(stderr, "%s.\n", line.c_str());
    return image;
}
