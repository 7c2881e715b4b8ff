// Neck and head. The neck is one ring strip; the head is an ellipsoid drawn as
// two halves, front and back, each textured by projecting along y into its
// own window of the skin picture (the face, and the back of the head).
#include <GL/gl.h>
#include <cmath>

#include "dimensions.h"
#include "figure.h"
#include "ring_strip.h"

void drawNeck()
{
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    float zLow = neckBaseHeight + 0.2;
    float zHigh = neckBaseHeight + 0.2 + neckLength;
    const TextureBand throat = {0.55, 0.01, 0, 0.42, 0.56, 0.56};
    drawRingStrip(circle(torsoCentreX, torsoCentreY, neckRadius, zLow),
                  circle(torsoCentreX, torsoCentreY, neckRadius, zHigh), throat);
}

void drawHead()
{
    drawHeadHalf(HeadSide::front, 0.115, 0.095);
    drawHeadHalf(HeadSide::back, 0.28, 0.025);
}

namespace {

// Point (j, i) of the head: latitude angle from j, longitude angle from i.
// u, y and w are rounded to float where they are computed, and the side test
// is made on that float y.
struct HeadPoint { float u, y, w; };

HeadPoint headPoint(const RingTrig& trig, int j, int i)
{
    HeadPoint p;
    p.u = trig.cosine[j] * trig.cosine[i];
    p.y = headCentreY + trig.cosine[j] * (trig.sine[i] * headRadiusY);
    p.w = trig.sine[j];
    return p;
}

void emitHeadPoint(const HeadPoint& p, double sBase, double sAmp)
{
    glTexCoord2f(sBase + sAmp * p.u, 0.21 + 0.21 * p.w);
    glVertex3f(headCentreX + (double)headRadiusX * p.u, p.y, headCentreZ + (double)headRadiusZ * p.w);
}

} // namespace

void drawHeadHalf(HeadSide side, double sBase, double sAmp)
{
    RingTrig trig;   // each angle serves as latitude and longitude many times over
    fillRingTrig(trig);
    for (int j = 0; j < ringSegments; j++) {
        glBegin(GL_QUAD_STRIP);
            for (int i = 0; i < ringSegments; i++) {
                HeadPoint first = headPoint(trig, j, i);
                bool onThisSide = side == HeadSide::front ? first.y >= headCentreY : first.y <= headCentreY;
                if (!onThisSide)
                    continue;               // only the first point is tested
                emitHeadPoint(first, sBase, sAmp);
                emitHeadPoint(headPoint(trig, j + 1, i), sBase, sAmp);
            }
            emitHeadPoint(headPoint(trig, j, 0), sBase, sAmp);       // close the band at longitude 0
            emitHeadPoint(headPoint(trig, j + 1, 0), sBase, sAmp);
        glEnd();
    }
}
