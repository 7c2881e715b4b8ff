// What the reader's tests expect of a decoded picture: exact pixels, compared
// top row first as one looks at the picture, with mismatches named by place;
// and a decode that frees its picture by itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_reader.h"

struct Rgb {
    uint8_t r, g, b;
};

// A picture as seen: rows from the top, pixels from the left.
struct Picture {
    int width;
    int height;
    std::vector<Rgb> topRowFirst;
};

// decodeBmp over a byte vector; frees the picture when it goes out of scope.
struct Decoded {
    RgbImage* image = nullptr;
    const char* error = nullptr;
    explicit Decoded(const std::vector<uint8_t>& bytes) { image = decodeBmp(bytes.data(), bytes.size(), &error); }
    ~Decoded() { freeRgbImage(image); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
};

// Checks size and every pixel of image (bottom row first) against expected.
::testing::AssertionResult samePicture(const RgbImage* image, const Picture& expected);

// A test name made of a case's description: letters and digits kept, the rest '_'.
std::string caseName(const char* description);
