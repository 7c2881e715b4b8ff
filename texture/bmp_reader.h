// Our reader of Windows BMP pictures (device-independent bitmaps).
#pragma once

#include <cstddef>

// A picture as packed 24-bit RGB rows, bottom row first, no row padding.
// Allocated with malloc by the reader; the caller frees data, then the record.
struct RgbImage {
    int width;
    int height;
    unsigned char* data;   // width * height * 3 bytes
};

// The reader's messages, exactly as the user sees them.
extern const char* const bmpOpenFailedMessage;        // "Failed to open DIB file %s.\n"
extern const char* const bmpUnknownFormatMessage;     // "Unknown DIB file format."
extern const char* const bmpConversionErrorMessage;   // "Image file conversion error."
extern const char* const bmpOutOfMemoryMessage;       // "Out of memory."

// Reads fileName. On failure writes "Error: <message>" to standard error
// and returns nullptr.
RgbImage* loadBmpImage(const char* fileName);

// The in-memory core: decodes size bytes of a BMP file (with or without the
// 14-byte file header). Returns nullptr and stores one of the messages above
// in *error on failure; never reads outside bytes[0, size).
RgbImage* decodeBmp(const unsigned char* bytes, size_t size, const char** error);

// Frees a picture returned by the reader: the pixel block, then the record.
void freeRgbImage(RgbImage* image);
