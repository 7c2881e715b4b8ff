// Writes a Windows icon file (.ico) that holds PNG pictures, one per size,
// as browsers read favicon.ico.
#pragma once

#include <cstdint>
#include <vector>

struct IcoImage {
    int size;                  // width and height in pixels, 1 to 256
    std::vector<uint8_t> png;  // a complete 32-bit RGBA PNG file of that size
};

std::vector<uint8_t> encodeIco(const std::vector<IcoImage>& images);
