// Paints the app's icon: the figure, one arm raised, walking on its red,
// green and blue checkerboard floor, on a dark blue ground.
#pragma once

#include <cstdint>
#include <vector>

enum class IconShape {
    Rounded,    // a rounded tile, transparent in the corners ("any" purpose)
    FullBleed,  // ground colour to every edge, the picture inside the safe zone ("maskable")
};

struct IconColour {
    uint8_t red, green, blue;
};

// The ground behind the figure; the manifest's background and theme colour.
constexpr IconColour iconGround{24, 28, 52};
// A maskable icon's content stays inside this circle (radius as a fraction
// of the side) about the centre: whatever shape a launcher cuts, it is whole.
constexpr double safeZoneRadius = 0.4;

// size * size pixels, top row first, red-green-blue-alpha each (not
// premultiplied). Deterministic: the same size and shape, the same bytes.
std::vector<uint8_t> paintIcon(int size, IconShape shape);
