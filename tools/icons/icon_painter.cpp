#include "icon_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The picture is drawn in a unit square, x to the right, y down, as signed
// distances, and every pixel averages a grid of samples.
namespace {

struct Vec {
    double x, y;
};

struct Rgba {
    double r, g, b, a;   // colour and coverage
};

Rgba opaque(IconColour c)
{
    return {c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1};
}

Rgba scaled(Rgba c, double f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The floor seen from above at an angle: 5 squares by 4, each edge step
// (along the rows) going right and down, each row step left and down.
const Vec floorOrigin{0.46, 0.492};   // the far corner
const double stepX = 0.08, stepY = 0.042;
const int floorColumns = 5, floorRows = 4;
const double slabDepth = 0.03;        // the floor's front edges, drawn darker
const IconColour floorColours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Colours from the figure's skin picture.
const IconColour skin{236, 188, 150}, shirt{232, 142, 36}, trousers{44, 58, 104},
                 hair{70, 42, 24}, shoes{34, 26, 22}, eyes{40, 30, 28};
const IconColour outlineColour{10, 12, 24};
const double outlineWidth = 0.012;

Rgba tileColour(int column, int row)
{
    return opaque(floorColours[((column - row + 1) % 3 + 3) % 3]);
}

bool onFloor(Vec p, Rgba& colour)
{
    const double dx = (p.x - floorOrigin.x) / stepX, dy = (p.y - floorOrigin.y) / stepY;
    const double column = (dx + dy) / 2, row = (dy - dx) / 2;
    if (column >= 0 && column < floorColumns && row >= 0 && row < floorRows) {
        colour = tileColour(static_cast<int>(column), static_cast<int>(row));
        return true;
    }
    // The front: below the near edges, by the slab's depth.
    if (dx < -floorRows || dx > floorColumns)
        return false;
    const double nearColumn = std::min<double>(floorColumns, floorRows + dx);
    const double nearRow = nearColumn - dx;
    const double edgeY = floorOrigin.y + (nearColumn + nearRow) * stepY;
    if (p.y < edgeY || p.y > edgeY + slabDepth)
        return false;
    const int c = std::min(floorColumns - 1, static_cast<int>(std::max(0.0, nearColumn - 1e-9)));
    const int r = std::min(floorRows - 1, static_cast<int>(std::max(0.0, nearRow - 1e-9)));
    colour = scaled(tileColour(c, r), 0.5);
    return true;
}

double segmentDistance(Vec p, Vec a, Vec b)
{
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double length2 = abx * abx + aby * aby;
    double t = length2 > 0 ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * abx), ey = p.y - (a.y + t * aby);
    return std::sqrt(ex * ex + ey * ey);
}

// A body part: a thick line through up to three points.
struct Part {
    Vec points[3];
    int count;
    double radius;
    IconColour colour;
    bool outlined;
    bool hairOnTop = false;   // the head: hair over its top
};

double partDistance(const Part& part, Vec p)
{
    double d = segmentDistance(p, part.points[0], part.points[part.count > 1 ? 1 : 0]);
    if (part.count > 2)
        d = std::min(d, segmentDistance(p, part.points[1], part.points[2]));
    return d - part.radius;
}

// Back to front.
const Part figureParts[] = {
    {{{0.56, 0.35}, {0.61, 0.43}, {0.625, 0.50}}, 3, 0.028, shirt, true},     // arm hanging
    {{{0.63, 0.525}}, 1, 0.03, skin, true},                                    // its hand
    {{{0.525, 0.51}, {0.555, 0.60}, {0.575, 0.685}}, 3, 0.035, trousers, true}, // leg behind
    {{{0.575, 0.70}, {0.605, 0.705}}, 2, 0.022, shoes, true},
    {{{0.475, 0.51}, {0.44, 0.60}, {0.415, 0.68}}, 3, 0.035, trousers, true},   // leg in front
    {{{0.415, 0.695}, {0.385, 0.70}}, 2, 0.022, shoes, true},
    {{{0.47, 0.50}, {0.53, 0.50}}, 2, 0.05, trousers, true},                   // hips
    {{{0.5, 0.27}, {0.5, 0.31}}, 2, 0.025, skin, true},                        // neck
    {{{0.5, 0.34}, {0.5, 0.47}}, 2, 0.068, shirt, true},                       // body
    {{{0.5, 0.215}}, 1, 0.062, skin, true, true},                              // head
    {{{0.478, 0.228}}, 1, 0.008, eyes, false},
    {{{0.522, 0.228}}, 1, 0.008, eyes, false},
    {{{0.44, 0.35}, {0.36, 0.29}, {0.335, 0.20}}, 3, 0.028, shirt, true},      // arm raised, waving
    {{{0.33, 0.17}}, 1, 0.03, skin, true},                                     // its hand
};

Rgba scene(Vec p)
{
    Rgba colour = opaque(iconGround);
    if (onFloor(p, colour)) {
        // The figure's shadow on the floor.
        const double sx = (p.x - 0.5) / 0.13, sy = (p.y - 0.70) / 0.035;
        if (sx * sx + sy * sy <= 1)
            colour = scaled(colour, 0.55);
    }
    for (const Part& part : figureParts) {
        const double d = partDistance(part, p);
        if (d <= 0)
            colour = opaque(part.colour);
        else if (part.outlined && d <= outlineWidth)
            colour = opaque(outlineColour);
        if (part.hairOnTop && d <= 0 && p.y < part.points[0].y - 0.012)
            colour = opaque(hair);
    }
    return colour;
}

// The rounded tile: corners of radius 0.22 of the side.
bool insideTile(Vec p)
{
    const double corner = 0.22, half = 0.5;
    const double qx = std::max(std::abs(p.x - half) - (half - corner), 0.0);
    const double qy = std::max(std::abs(p.y - half) - (half - corner), 0.0);
    return qx * qx + qy * qy <= corner * corner;
}

Rgba sample(Vec p, IconShape shape)
{
    if (shape == IconShape::Rounded)
        return insideTile(p) ? scene(p) : Rgba{0, 0, 0, 0};
    // The whole picture shrunk into the safe zone about the centre; the
    // ground fills the rest to the edges.
    const double scale = 2 * safeZoneRadius;
    return scene({0.5 + (p.x - 0.5) / scale, 0.5 + (p.y - 0.5) / scale});
}

uint8_t toByte(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

std::vector<uint8_t> paintIcon(int size, IconShape shape)
{
    if (size < 1 || size > 4096)
        throw std::invalid_argument("paintIcon: sizes run from 1 to 4096 pixels");
    const int grid = size < 64 ? 8 : 4;   // samples per pixel along each side
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            Rgba sum{0, 0, 0, 0};
            for (int j = 0; j < grid; j++) {
                for (int i = 0; i < grid; i++) {
                    const Rgba s = sample({(x + (i + 0.5) / grid) / size, (y + (j + 0.5) / grid) / size}, shape);
                    sum.r += s.r * s.a;
                    sum.g += s.g * s.a;
                    sum.b += s.b * s.a;
                    sum.a += s.a;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            const double samples = grid * grid;
            out[3] = toByte(sum.a / samples);
            if (sum.a > 0) {
                out[0] = toByte(sum.r / sum.a);
                out[1] = toByte(sum.g / sum.a);
                out[2] = toByte(sum.b / sum.a);
            }
        }
    }
    return rgba;
}
