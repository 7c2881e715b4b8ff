// Writes pictures as PNG files through libpng (Debian's libpng-dev), all
// its row filters tried, deflated at zlib's best level. Deterministic: the
// same pixels give the same bytes with the same libpng and zlib.
#pragma once

#include <cstdint>
#include <vector>

// rgba holds width * height pixels, top row first, red-green-blue-alpha each,
// not premultiplied. Returns a PNG file: 8 bits per channel, colour type 6,
// with no chunks but IHDR, IDAT and IEND. Throws std::invalid_argument where
// the pixels do not match the size, std::runtime_error where libpng fails.
std::vector<uint8_t> encodePngRgba(const std::vector<uint8_t>& rgba, int width, int height);
