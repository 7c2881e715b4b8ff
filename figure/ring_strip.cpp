// drawRingStrip: a tapered tube between two horizontal elliptic rings.
#include "ring_strip.h"

#include <GL/gl.h>
#include <cmath>

#include "dimensions.h"

double ringAngle(int i)
{
    return (2 * i) * PI / ringSegments;
}

void fillRingTrig(RingTrig& trig)
{
    for (int k = 0; k <= ringSegments; k++) {
        double angle = ringAngle(k);
        trig.cosine[k] = std::cos(angle);
        trig.sine[k] = std::sin(angle);
    }
}

void drawRingStrip(float cxA, float cyA, float rxA, float ryA, float zA,
                   float cxB, float cyB, float rxB, float ryB, float zB,
                   double sBase, double sAmp, float tA, float tB,
                   float sCloseA, float sCloseB)
{
    glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < ringSegments; i++) {
            double theta = ringAngle(i);
            double c = std::cos(theta), s = std::sin(theta);
            glTexCoord2f(sBase + sAmp * c, tA);
            glVertex3f(c * rxA + cxA, s * ryA + cyA, zA);
            glTexCoord2f(sBase + sAmp * c, tB);
            glVertex3f(c * rxB + cxB, s * ryB + cyB, zB);
        }
        // Close at angle 0 with exact values rather than cos/sin of 2 * PI.
        glTexCoord2f(sCloseA, tA);
        glVertex3f(cxA + rxA, cyA, zA);
        glTexCoord2f(sCloseB, tB);
        glVertex3f(cxB + rxB, cyB, zB);
    glEnd();
}
