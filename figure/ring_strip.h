// The textured tube shared by thighs, shins, arms and neck.
#pragma once

#include "dimensions.h"

// A horizontal elliptic ring: centre, radius along x and along y, height.
struct Ring {
    float centreX, centreY, radiusX, radiusY, height;
};

// A round ring, as every tube of the figure has.
inline Ring circle(float centreX, float centreY, float radius, float height)
{
    return {centreX, centreY, radius, radius, height};
}

// The band of the skin picture a tube samples: s is sBase + sAmp * cos(angle)
// round both rings, t is tA on ring A and tB on ring B, and the closing pair
// takes sCloseA / sCloseB. The s terms stay double until glTexCoord2f.
struct TextureBand {
    double sBase, sAmp;
    float tA, tB;
    float sCloseA, sCloseB;
};

// One GL_QUAD_STRIP of ringSegments quads between ring a (the lower one in
// every tube) and ring b, closed by a pair written out at angle 0.
void drawRingStrip(const Ring& a, const Ring& b, const TextureBand& band);

// Ring angle of index i: (2 i) * PI / ringSegments, in double.
double ringAngle(int i);

// cos and sin of the ring angles 0 .. ringSegments, for shapes that use each
// angle many times in one frame. Filled afresh by each drawing call.
struct RingTrig {
    double cosine[ringSegments + 1];
    double sine[ringSegments + 1];
};
void fillRingTrig(RingTrig& trig);
