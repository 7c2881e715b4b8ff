// Pictures written at test time with stb_image_write (libstb-dev): the
// files the --picture reader is tried on, made in memory.
#pragma once

#include <vector>

// PNG of width x height pixels of `channels` bytes each (3 RGB, 4 RGBA),
// rows top first; JPEG of RGB rows at quality 1..100. Empty on failure.
std::vector<unsigned char> pngBytes(int width, int height, int channels, const unsigned char* pixels);
std::vector<unsigned char> jpegBytes(int width, int height, const unsigned char* rgb, int quality);
