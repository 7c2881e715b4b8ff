// Paints the skin picture from a table of named regions, later rows painting
// over earlier ones. Texture s runs left to right, t bottom to top. The body
// parts sample fixed windows; every region is painted well past its window
// because mipmapped sampling blends in texels several steps away.
#include "skin_layout.h"

#include <cstddef>

#include "skin_palette.h"

namespace {

enum class Shape { box, oval };

// There is no lighting, so round parts are shaded in the picture: darker
// towards the edges of the window a part wraps around its width.
struct Shading {
    double sCentre, sHalfWidth;   // a half-width of 0 leaves the colour flat
};

const Shading flat{0, 0};
const Shading aroundFace{0.115, 0.095};   // the front of the head, across x
const Shading aroundBack{0.28, 0.025};    // the back of the head, across x
const Shading aroundBody{0.96, 0.04};     // trunk, hips and arm tubes
const double edgeDarkening = 0.22;        // fraction of brightness lost at the edge

struct Region {
    const char* name;
    Shape shape;
    double sLow, tLow, sHigh, tHigh;   // the box, or the box the oval fills
    SkinColour colour;
    Shading shading;
};

// The front of the head is projected straight along y onto s 0.02-0.21 x
// t 0-0.42: u runs across the head (-1 to 1, with the figure's x, so the
// picture shows mirrored on screen), w from chin (-1) to crown (1).
constexpr double faceS(double u) { return 0.115 + 0.095 * u; }
constexpr double faceT(double w) { return 0.21 + 0.21 * w; }

// The figure's right is +x, so its right eye sits at positive u.
const double eyeU = 0.33;    // eyes sit a third of the way out from the middle
const double eyeW = 0.238;   // t 0.26

const Region regions[] = {
    {"unused", Shape::box, 0, 0, 1, 1, unusedGrey, flat},

    // Head front: hair everywhere, then the face oval and the jaw in skin,
    // which leaves hair across the top and down the sides.
    {"head hair", Shape::box, 0, 0, 0.245, 0.47, hairBrown, aroundFace},
    {"jaw and ears", Shape::box, 0, 0, 0.245, faceT(-0.05), skinTone, aroundFace},
    {"face", Shape::oval, faceS(-0.82), faceT(-1.0), faceS(0.82), faceT(0.66), skinTone, aroundFace},
    {"left eye", Shape::oval, faceS(-eyeU - 0.15), faceT(eyeW - 0.09), faceS(-eyeU + 0.15), faceT(eyeW + 0.09), eyeDark, flat},
    {"right eye", Shape::oval, faceS(eyeU - 0.15), faceT(eyeW - 0.09), faceS(eyeU + 0.15), faceT(eyeW + 0.09), eyeDark, flat},
    {"left brow", Shape::box, faceS(-0.56), faceT(0.36), faceS(-0.12), faceT(0.44), hairBrown, flat},
    {"right brow", Shape::box, faceS(0.12), faceT(0.36), faceS(0.56), faceT(0.44), hairBrown, flat},
    {"nose", Shape::oval, faceS(-0.12), faceT(-0.18), faceS(0.12), faceT(0.12), noseShade, flat},
    {"mouth", Shape::oval, faceS(-0.3), faceT(-0.49), faceS(0.3), faceT(-0.37), mouthRed, flat},

    // Head back (s 0.255-0.305): hair down to the nape.
    {"back hair", Shape::box, 0.245, 0, 0.37, 0.47, hairBrown, aroundBack},
    {"nape", Shape::box, 0.245, 0, 0.37, 0.11, skinTone, aroundBack},

    // Neck (s 0.54-0.56) and hands (s 0.45-0.65), all below t 0.42.
    {"neck and hands", Shape::box, 0.40, 0, 0.69, 0.47, skinTone, flat},

    // Chest front halves and front shoulder slopes: s 0.72-0.79, t 0-0.35.
    // The halves map s crosswise, so only bands across t would survive.
    {"shirt front", Shape::box, 0.69, 0, 0.83, 0.40, shirtOrange, flat},

    // The strip s 0.92-1: hips front at the bottom, the hips back reaching
    // up into the chest back, sleeves and shoulders above.
    {"hips front", Shape::box, 0.88, 0, 1, 0.066, trouserBlue, aroundBody},
    {"belt", Shape::box, 0.88, 0.066, 1, 0.094, beltBrown, aroundBody},
    {"buckle", Shape::oval, 0.948, 0.068, 0.972, 0.092, buckleGold, flat},
    {"hips back", Shape::box, 0.88, 0.094, 1, 0.19, trouserBlue, aroundBody},
    // The chest back (t 0.22-0.25) overlaps the hips back, so the shirt
    // hangs over the top of the hips behind; it starts a little below 0.2
    // so the right shoulder's quads at t 0.2 stay shirt.
    {"shirt back and sleeves", Shape::box, 0.88, 0.19, 1, 0.36, shirtOrange, aroundBody},
    {"collar", Shape::box, 0.88, 0.36, 1, 0.47, collarWhite, flat},
    // Both feet take the single point (0.95, 0.4); it is magnified, so only
    // the four texels around it count.
    {"shoes", Shape::box, 0.88, 0.36, 0.957, 0.406, shoeBlack, flat},

    // Thighs and shins: the tiny band s 0.1095-0.1165 x t 0.56-0.6.
    {"trouser legs", Shape::box, 0, 0.5, 0.25, 0.7, trouserBlue, flat},
};

bool covers(const Region& region, double s, double t)
{
    if (region.shape == Shape::box)
        return s >= region.sLow && s < region.sHigh && t >= region.tLow && t < region.tHigh;
    const double sMid = (region.sLow + region.sHigh) / 2, sRadius = (region.sHigh - region.sLow) / 2;
    const double tMid = (region.tLow + region.tHigh) / 2, tRadius = (region.tHigh - region.tLow) / 2;
    const double ds = (s - sMid) / sRadius, dt = (t - tMid) / tRadius;
    return ds * ds + dt * dt <= 1;
}

SkinColour shaded(const Region& region, double s)
{
    if (region.shading.sHalfWidth <= 0)
        return region.colour;
    double d = (s - region.shading.sCentre) / region.shading.sHalfWidth;
    d = d < -1 ? -1 : d > 1 ? 1 : d;
    const double keep = 1 - edgeDarkening * d * d;
    auto scale = [keep](unsigned char c) { return static_cast<unsigned char>(c * keep + 0.5); };
    return {scale(region.colour.red), scale(region.colour.green), scale(region.colour.blue)};
}

size_t texel(int col, int row)
{
    return (static_cast<size_t>(row) * skinSize + static_cast<size_t>(col)) * 3;
}

void copyTexel(std::vector<uint8_t>& rgb, int toCol, int toRow, int fromCol, int fromRow)
{
    for (int c = 0; c < 3; c++)
        rgb[texel(toCol, toRow) + c] = rgb[texel(fromCol, fromRow) + c];
}

} // namespace

std::vector<uint8_t> paintSkin()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(skinSize) * skinSize * 3);
    for (int row = 0; row < skinSize; row++) {
        for (int col = 0; col < skinSize; col++) {
            const double s = (col + 0.5) / skinSize, t = (row + 0.5) / skinSize;
            SkinColour colour = unusedGrey;
            for (const Region& region : regions)
                if (covers(region, s, t))
                    colour = shaded(region, s);
            rgb[texel(col, row)] = colour.red;
            rgb[texel(col, row) + 1] = colour.green;
            rgb[texel(col, row) + 2] = colour.blue;
        }
    }

    // The texture repeats, so samples at s = 1 blend in the left edge and
    // samples at t = 0 blend in the top edge. Both edges repeat the texels
    // across from them, for the rows and columns where those are used.
    const int wrapColumns = 3;     // left of the face window at s 0.02
    const int wrapRowsFrom = 240;  // nothing samples above t 0.7
    const int strip = skinSize - 1;
    for (int row = 0; row < static_cast<int>(0.47 * skinSize); row++)
        for (int col = 0; col < wrapColumns; col++)
            copyTexel(rgb, col, row, strip, row);
    for (int row = wrapRowsFrom; row < skinSize; row++)
        for (int col = 0; col < skinSize; col++)
            copyTexel(rgb, col, row, col, 0);
    return rgb;
}
