// Our reader of Windows BMP pictures (device-independent bitmaps): the file in
// memory, checked field by field, into packed RGB rows. What it accepts and
// refuses is listed above decodeBmp.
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

// Largest width and height the reader returns; a bigger picture is refused
// with "Out of memory." (it would need up to 768 MiB of RGB).
const int bmpMaxSide = 16384;

// Largest file loadBmpImage reads: a full-size 32-bit picture with the largest
// headers, bit-field masks and colour table we accept. Bigger files are
// refused with "Out of memory." before a byte of them is read.
const size_t bmpMaxFileBytes = 14 + 40 + 12 + 256 * 4 + (size_t)bmpMaxSide * bmpMaxSide * 4;

// Where the program also shows the reader's failures to its user: a box
// captioned "Error" that returns once it is closed, given the text of the
// message (and the reason) without the "Error: " and the final newline.
// nullptr, the default, shows them on standard error only.
extern void (*bmpFailureBox)(const char* text);

// Reads fileName. On failure writes "Error: <message>" to standard error
// (for open failures the system's reason follows on a second line), shows the
// same in bmpFailureBox if there is one, and returns nullptr.
RgbImage* loadBmpImage(const char* fileName);

// loadBmpImage in two halves, for a caller that tries another decoder on a
// file the reader refuses. readPictureFile reads the whole file into a block
// from malloc (the caller frees it) and stores its length in *size; it
// refuses what loadBmpImage refuses before decoding (a file it cannot open, a
// directory, a device, a file over bmpMaxFileBytes), reporting it the same
// way, and returns nullptr. reportPictureFailure reports one of the messages
// above for fileName as loadBmpImage does (reason, if not nullptr, on a
// second line).
unsigned char* readPictureFile(const char* fileName, size_t* size);
void reportPictureFailure(const char* message, const char* fileName, const char* reason);

// The in-memory core: decodes size bytes of a BMP file (with or without the
// 14-byte file header). Returns nullptr and stores one of the messages above
// in *error on failure; never reads outside bytes[0, size).
//
// Accepted: a 40-byte information header or a 12-byte core header, planes 1;
// 1, 4 and 8 bits per pixel through the colour table; 16 bits (5-5-5 unless
// masks say otherwise), 24 bits and 32 bits (the top byte ignored) directly;
// bit-field masks (compression 3) for 16 and 32 bits, each mask non-zero,
// one run of bits, inside the pixel and apart from the others; negative
// heights (rows stored top down). Channels narrower than 8 bits are scaled
// to 0..255 with rounding.
// Refused with "Image file conversion error.": run-length encoding and every
// other compression, a colour table longer than 256 or 1 << bits entries, a
// pixel that indexes past the table, pixel data that starts inside the
// headers, past the end, or is cut short.
// Refused with "Out of memory.": a side longer than bmpMaxSide, or malloc failing.
RgbImage* decodeBmp(const unsigned char* bytes, size_t size, const char** error);

// Frees a picture returned by the reader: the pixel block, then the record.
void freeRgbImage(RgbImage* image);
