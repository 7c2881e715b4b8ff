// Arms: for each side a shoulder joint that joins the chest to the arm and
// follows its angle, then the arm itself (upper arm, forearm, open-topped
// hand) turned as one rigid piece about the shoulder.
//
// The shoulder joint is computed directly in the figure frame, its outer ring
// turned by the arm angle with the same PI as every ring, so it stays on the
// arm's top ring without sharing the arm's pivot.
#include <GL/gl.h>
#include <cmath>

#include "dimensions.h"
#include "figure.h"
#include "pivot.h"
#include "ring_strip.h"

namespace {

struct ArmSide {
    const float &shoulderX, &shoulderY, &elbowX, &elbowY, &wristX, &wristY;
    const float &angle;
    int sigma;          // direction in which the joint's rings run in x
    float edgeX;        // x of the chest's flat side wall on this side
};

ArmSide armSide(Side side)
{
    if (side == Side::left)
        return {leftShoulderX, leftShoulderY, leftElbowX, leftElbowY, leftWristX, leftWristY,
                leftArmAngle, -1, torsoLeft + torsoInset};
    return {rightShoulderX, rightShoulderY, rightElbowX, rightElbowY, rightWristX, rightWristY,
            rightArmAngle, +1, torsoRight - torsoInset};
}

// Both arm tubes sample the same band of the skin: the sleeve.
const TextureBand sleeve = {0.96, 0.04, 0.25, 0.3, 1, 1};

struct Point { double x, y, z; };

void vertex(const Point& p)
{
    glVertex3f(p.x, p.y, p.z);
}

} // namespace

void drawShoulderJoint(Side side)
{
    ArmSide arm = armSide(side);
    double a = arm.angle * PI / 180;
    double r = shoulderRadius, rInner = shoulderRadius * 0.9;
    float shoulderLineHeight = neckBaseHeight - shoulderDrop;

    RingTrig trig;
    fillRingTrig(trig);
    double cosA = std::cos(a), sinA = std::sin(a);

    // Outer ring: the upper arm's top ring turned with the arm. Inner ring:
    // a little smaller, fixed at the neck base.
    auto outer = [&](int k) {
        return Point{arm.shoulderX + arm.sigma * trig.cosine[k] * r,
                     arm.shoulderY + cosA * (trig.sine[k] * r),
                     shoulderLineHeight + sinA * (trig.sine[k] * r)};
    };
    auto inner = [&](int k) {
        return Point{arm.shoulderX + arm.sigma * trig.cosine[k] * rInner,
                     arm.shoulderY + trig.sine[k] * rInner,
                     neckBaseHeight};
    };
    bool left = side == Side::left;
    auto stripS = [&](int k) {
        return left ? 0.96 + 0.04 * trig.sine[k] : 0.96 + 0.04 * trig.cosine[k];
    };
    auto rimS = [&](int k) { return 0.96 + 0.04 * trig.cosine[k]; };

    const int kF = (int)(ringSegments * 0.25);   // front of the ring
    const int kB = (int)(ringSegments * 0.75);   // back of the ring

    glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < ringSegments; k++) {
            glTexCoord2f(stripS(k), 0.25);
            vertex(outer(k));
            glTexCoord2f(stripS(k), 0.3);
            vertex(inner(k));
        }
        float sClose = left ? 0.96 : 1;
        glTexCoord2f(sClose, 0.25);
        glVertex3f(arm.shoulderX + arm.sigma * r, arm.shoulderY, shoulderLineHeight);
        glTexCoord2f(sClose, 0.3);
        glVertex3f(arm.shoulderX + arm.sigma * rInner, arm.shoulderY, neckBaseHeight);
    glEnd();

    // Front slope, flat top and back slope from the chest's edge to the joint.
    Point O8 = outer(kF), I8 = inner(kF), O24 = outer(kB), I24 = inner(kB);
    Point TF = {arm.edgeX, torsoCentreY + neckRadius, neckBaseHeight};
    Point TB = {arm.edgeX, torsoCentreY - neckRadius, neckBaseHeight};
    Point WF = {arm.edgeX, torsoFront, shoulderLineHeight};
    Point WB = {arm.edgeX, torsoBack, shoulderLineHeight};

    glBegin(GL_QUADS);
        if (left) {
            glTexCoord2f(0.92, 0.25); vertex(O8);
            glTexCoord2f(0.96, 0.3);  vertex(I8);
            glTexCoord2f(0.92, 0.25); vertex(TF);
            glTexCoord2f(0.96, 0.3);  vertex(WF);
            glTexCoord2f(0.92, 0.25); vertex(TB);
            glTexCoord2f(0.96, 0.25); vertex(TF);
                                      vertex(I8);    // inherits (0.96, 0.25)
                                      vertex(I24);
            glTexCoord2f(0.92, 0.25); vertex(O24);
            glTexCoord2f(0.96, 0.25); vertex(I24);
            glTexCoord2f(0.96, 0.3);  vertex(TB);
            glTexCoord2f(0.92, 0.3);  vertex(WB);
        } else {
            double s24 = rimS(kB);
            glTexCoord2f(0.96, 0.2);  vertex(O8);
            glTexCoord2f(0.96, 0.25); vertex(I8);
            glTexCoord2f(1, 0.25);    vertex(TF);
            glTexCoord2f(1, 0.2);     vertex(WF);
            glTexCoord2f(0.96, 0.2);  vertex(TB);
            glTexCoord2f(0.96, 0.25); vertex(TF);
            glTexCoord2f(1, 0.25);    vertex(I8);
            glTexCoord2f(1, 0.2);     vertex(I24);
            glTexCoord2f(s24, 0.3);   vertex(I24);
            glTexCoord2f(s24, 0.3);   vertex(O24);
            glTexCoord2f(s24, 0.25);  vertex(WB);
            glTexCoord2f(s24, 0.25);  vertex(TB);
        }
    glEnd();

    // Cap fan over the half of the joint's top away from the chest; its centre
    // takes the texture coordinate the quads left current.
    Point M = {I24.x * 0.5 + I8.x * 0.5, I24.y * 0.5 + I8.y * 0.5, neckBaseHeight};
    float tFirstRun = left ? 0.25 : 0.3;
    glBegin(GL_TRIANGLE_FAN);
        vertex(M);
        for (int k = 0; k <= ringSegments * 0.25; k++) {
            glTexCoord2f(rimS(k), tFirstRun);
            vertex(inner(k));
        }
        for (int k = kB; k <= ringSegments; k++) {
            glTexCoord2f(rimS(k), 0.25);
            vertex(inner(k));
        }
    glEnd();
}

void drawArm(Side side)
{
    ArmSide arm = armSide(side);
    float shoulderLineHeight = neckBaseHeight - shoulderDrop;
    Ring shoulder = circle(arm.shoulderX, arm.shoulderY, shoulderRadius, shoulderLineHeight);
    Ring elbow = circle(arm.elbowX, arm.elbowY, elbowRadius, elbowHeight);
    Ring wrist = circle(arm.wristX, arm.wristY, wristRadius, wristHeight);

    glPushMatrix();
        pivotAboutX(arm.shoulderY, shoulderLineHeight, arm.angle);   // the whole arm turns at the shoulder
        drawRingStrip(elbow, shoulder, sleeve);   // upper arm
        drawRingStrip(wrist, elbow, sleeve);      // forearm

        // Hand: a box hanging below the wrist, open at the top. The two hands
        // sample the skin differently.
        float h = handHalfSize;
        float x0 = arm.wristX - h, x1 = arm.wristX + h;
        float y0 = arm.wristY - h, y1 = arm.wristY + h;
        float zB = wristHeight - 2 * handHalfSize, zT = wristHeight;
        bool left = side == Side::left;
        float tA = left ? 0 : 0.41f, tB = left ? 0.41f : 0;   // t at bottom and top of the first two pairs
        const float sides[10][5] = {
            {0.45, tA, x0, y0, zB}, {0.45, tB, x0, y0, zT},
            {0.55, tA, x0, y1, zB}, {0.55, tB, x0, y1, zT},
            {0.55, 0.41, x1, y1, zB}, {0.55, 0, x1, y1, zT},
            {0.45, 0.41, x1, y0, zB}, {0.45, 0, x1, y0, zT},
            {0.45, 0.41, x0, y0, zB}, {0.45, 0, x0, y0, zT},
        };
        float sFar = left ? 0.65f : 0.55f, tBottom = left ? 0 : 0.41f;
        const float bottom[4][5] = {
            {0.45, tBottom, x0, y0, zB}, {sFar, tBottom, x0, y1, zB},
            {sFar, tBottom, x1, y1, zB}, {0.45, tBottom, x1, y0, zB},
        };
        glBegin(GL_QUAD_STRIP);
            for (const auto& v : sides) {
                glTexCoord2f(v[0], v[1]);
                glVertex3f(v[2], v[3], v[4]);
            }
        glEnd();
        glBegin(GL_QUADS);
            for (const auto& v : bottom) {
                glTexCoord2f(v[0], v[1]);
                glVertex3f(v[2], v[3], v[4]);
            }
        glEnd();
    glPopMatrix();
}
