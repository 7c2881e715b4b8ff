// drawRingStrip: a tapered tube between two horizontal elliptic rings.
#include "ring_strip.h"

#include <GL/gl.h>
#include <cmath>

#include "dimensions.h"

double ringAngle(int i)
{
    // Multiplying by PI before dividing keeps integer division out: i = 8 gives 16 * 3.14159 / 32
    // = 1.570795, a quarter turn.
    return (2 * i) * PI / ringSegments;
}

void fillRingTrig(RingTrig& trig)
{
    // Runs to ringSegments inclusive because drawHeadHalf reads entry j + 1; that last sine is
    // about -0.000005, not 0, since PI is cut short.
    for (int k = 0; k <= ringSegments; k++) {
        double angle = ringAngle(k);
        trig.cosine[k] = std::cos(angle);
        trig.sine[k] = std::sin(angle);
    }
}

void drawRingStrip(const Ring& a, const Ring& b, const TextureBand& band)
{
    glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < ringSegments; i++) {
            double theta = ringAngle(i);
            // One angle serves both rings, so each pair joins matching points and the tube doesn't
            // twist.
            double c = std::cos(theta), s = std::sin(theta);
            glTexCoord2f(band.sBase + band.sAmp * c, band.tA);
            glVertex3f(c * a.radiusX + a.centreX, s * a.radiusY + a.centreY, a.height);
            glTexCoord2f(band.sBase + band.sAmp * c, band.tB);
            glVertex3f(c * b.radiusX + b.centreX, s * b.radiusY + b.centreY, b.height);
        }
        // Close at angle 0 with exact values rather than cos/sin of 2 * PI.
        glTexCoord2f(band.sCloseA, band.tA);
        // Lands on the i = 0 point of ring a, so the seam has no gap.
        glVertex3f(a.centreX + a.radiusX, a.centreY, a.height);
        glTexCoord2f(band.sCloseB, band.tB);
        glVertex3f(b.centreX + b.radiusX, b.centreY, b.height);
    glEnd();
}
