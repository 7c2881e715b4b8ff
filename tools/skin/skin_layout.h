// The layout of the skin picture: which colour sits where, so that each body
// part, sampling its own window of the texture, shows skin, face or clothes.
#pragma once

#include <cstdint>
#include <vector>

const int skinSize = 256;   // width and height in texels, a power of two

// The whole picture as red-green-blue bytes, bottom row (t = 0) first.
std::vector<uint8_t> paintSkin();
