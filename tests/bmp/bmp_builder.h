// Builds BMP files byte by byte for the reader's tests: a valid picture by
// default, so a test changes exactly the one field it is about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The fields of a BMP file. The defaults describe a valid 2 x 2, 24-bit,
// bottom-up picture with the 14-byte file header and a 40-byte header.
struct BmpFields {
    bool fileHeader = true;
    uint32_t headerSize = 40;          // 12 writes the core header layout
    int32_t width = 2;                 // core header: low 16 bits
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> masks;       // written right after the header when not empty
    std::vector<uint8_t> colourTable;  // raw entries, after the masks
    bool pixelOffsetGiven = false;     // otherwise: right after the colour table
    uint32_t pixelOffset = 0;
    std::vector<uint8_t> pixels;       // raw stored rows, padding included
};

// Bytes of a stored row of width pixels: padded to a multiple of 4.
size_t storedRowBytes(int width, int bitsPerPixel);

// Stored rows for the default picture (or any width, height and depth):
// every byte of pixel data is (index * 37 + 11) & 0xFF.
std::vector<uint8_t> patternPixels(int width, int height, int bitsPerPixel);

std::vector<uint8_t> buildBmp(const BmpFields& fields);

// A copy of fields with pattern pixels for its width, height and depth.
BmpFields withPatternPixels(BmpFields fields);
