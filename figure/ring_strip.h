// The textured tube shared by thighs, shins, arms and neck.
#pragma once

#include "dimensions.h"

// One GL_QUAD_STRIP of ringSegments quads between ring A (lower) and ring B
// (upper); texture s is sBase + sAmp * cos(angle), t is tA on ring A and tB on
// ring B. The closing pair is written out at angle 0 with sCloseA / sCloseB.
void drawRingStrip(float cxA, float cyA, float rxA, float ryA, float zA,
                   float cxB, float cyB, float rxB, float ryB, float zB,
                   double sBase, double sAmp, float tA, float tB,
                   float sCloseA, float sCloseB);

// Ring angle of index i: (2 i) * PI / ringSegments, in double.
double ringAngle(int i);

// cos and sin of the ring angles 0 .. ringSegments, for shapes that use each
// angle many times in one frame. Filled afresh by each drawing call.
struct RingTrig {
    double cosine[ringSegments + 1];
    double sine[ringSegments + 1];
};
void fillRingTrig(RingTrig& trig);
