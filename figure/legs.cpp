// The legs: a thigh swung at the hip, a shin turned back by the same angle at
// the knee (so it stays upright), and a foot with a wedge toe under the shin.
#include <GL/gl.h>

#include "dimensions.h"
#include "figure.h"
#include "pivot.h"
#include "ring_strip.h"

namespace {

struct LegSide {
    const float &hipX, &hipY, &kneeX, &kneeY, &ankleX, &ankleY;
    const float &angle;
};

LegSide legSide(Side side)
{
    if (side == Side::left)
        return {leftHipX, leftHipY, leftKneeX, leftKneeY, leftAnkleX, leftAnkleY, leftLegAngle};
    return {rightHipX, rightHipY, rightKneeX, rightKneeY, rightAnkleX, rightAnkleY, rightLegAngle};
}

// All four leg tubes sample the same narrow band of the skin: the trousers.
const TextureBand trousers = {0.113, 0.0035, 0.56, 0.6, 0.1165, 0.1165};

} // namespace

void drawLeg(Side side)
{
    LegSide leg = legSide(side);
    float hipJointHeight = waistHeight - hipDrop;
    Ring hip = circle(leg.hipX, leg.hipY, hipRadius, hipJointHeight);
    Ring knee = circle(leg.kneeX, leg.kneeY, kneeRadius, kneeHeight);
    Ring ankle = circle(leg.ankleX, leg.ankleY, ankleRadius, ankleHeight);

    glPushMatrix();
        pivotAboutX(0, hipJointHeight, leg.angle);                 // thigh swings at the hip
        drawRingStrip(knee, hip, trousers);

        pivotAboutX(1, kneeHeight, -leg.angle);                    // shin turned back: stays upright
        drawRingStrip(ankle, knee, trousers);
        drawFoot(side);
    glPopMatrix();
}

void drawFoot(Side side)
{
    LegSide leg = legSide(side);
    float r = ankleRadius, h = ankleHeight;

    float xA = leg.ankleX + r * 0.7;       // +x side of the heel block
    float xB = leg.ankleX - r * 0.7;       // -x side of the heel block
    // The toe tip widens towards the other leg; its outer side stays straight.
    float xTp = side == Side::left ? leg.ankleX + r : xA;
    float xTm = side == Side::left ? xB : leg.ankleX - r;
    float yH = leg.ankleY - r;             // heel
    float yI = leg.ankleY + r;             // instep
    float yT = leg.ankleY + r + toeLength; // toe tip
    float zTop = h, zToe = h / 3, sole = 0;

    const float quads[9][4][3] = {
        {{xA, yH, zTop}, {xA, yI, zTop}, {xA, yI, sole}, {xA, yH, sole}},     // +x side of the heel
        {{xB, yH, zTop}, {xB, yI, zTop}, {xB, yI, sole}, {xB, yH, sole}},     // -x side of the heel
        {{xB, yH, zTop}, {xA, yH, zTop}, {xA, yH, sole}, {xB, yH, sole}},     // back of the heel
        {{xB, yH, sole}, {xA, yH, sole}, {xA, yI, sole}, {xB, yI, sole}},     // sole of the heel
        {{xA, yI, zTop}, {xA, yI, sole}, {xTp, yT, sole}, {xTp, yT, zToe}},   // +x side of the toe
        {{xB, yI, zTop}, {xB, yI, sole}, {xTm, yT, sole}, {xTm, yT, zToe}},   // -x side of the toe
        {{xB, yI, zTop}, {xA, yI, zTop}, {xTp, yT, zToe}, {xTm, yT, zToe}},   // sloping top of the toe
        {{xTp, yT, zToe}, {xTm, yT, zToe}, {xTm, yT, sole}, {xTp, yT, sole}}, // front of the toe
        {{xTm, yT, sole}, {xTp, yT, sole}, {xA, yI, sole}, {xB, yI, sole}},   // sole of the toe
    };

    glBegin(GL_QUADS);
        glTexCoord2f(0.95, 0.4);           // one texel for the whole foot: the shoe
        for (const auto& quad : quads)
            for (const auto& v : quad)
                glVertex3f(v[0], v[1], v[2]);
    glEnd();
}
