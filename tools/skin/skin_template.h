// The template: the skin picture with the window each body part samples
// outlined and named, for people who paint a picture of their own.
#pragma once

#include <cstdint>
#include <vector>

// A body part's window of the picture in texels, inclusive, rows counted from
// the bottom (t = 0) like the picture's rows.
struct BodyWindow {
    const char* name;
    int colLow, rowLow, colHigh, rowHigh;
};

// Every window the template outlines; a part that samples two places (the
// hips, front and back) has two.
extern const std::vector<BodyWindow> bodyWindows;

// The template as red-green-blue bytes, bottom row first, skinSize square.
std::vector<uint8_t> paintTemplate();
