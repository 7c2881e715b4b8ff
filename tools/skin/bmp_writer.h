// Writes a picture as an uncompressed 24-bit Windows bitmap: 14-byte file
// header, 40-byte information header, rows bottom first, blue-green-red,
// each row padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

// rgb holds width * height pixels, bottom row first, red-green-blue each.
std::vector<uint8_t> encodeBmp24(const std::vector<uint8_t>& rgb, int width, int height);
