// Writes pictures as PNG files with nothing but this code: a zlib stream of
// our own (LZ77 with the fixed Huffman codes of deflate), our own CRC-32 and
// Adler-32, and a filter chosen per row. Deterministic: the same pixels give
// the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// CRC-32 as PNG chunks and gzip use it (reflected, polynomial 0xEDB88320).
uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 as a zlib stream ends with it.
uint32_t adler32Of(const uint8_t* data, size_t size);

// A complete zlib stream (RFC 1950) holding `data` deflated (RFC 1951).
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data);

// rgba holds width * height pixels, top row first, red-green-blue-alpha each,
// not premultiplied. Returns a PNG file: 8 bits per channel, colour type 6.
std::vector<uint8_t> encodePngRgba(const std::vector<uint8_t>& rgba, int width, int height);
