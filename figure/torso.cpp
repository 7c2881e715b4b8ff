// The trunk: the chest with its shoulder and collar cap, and the hips. Each is
// a box set in by torsoInset, bulged out to torsoLeft / torsoRight by a
// half-elliptic strip on each side. No joint moves it.
//
// Some faces issue no texture coordinate and take the one the block before
// them left current; the order of the blocks is part of the look.
#include <GL/gl.h>
#include <cmath>
#include <initializer_list>

#include "dimensions.h"
#include "figure.h"
#include "ring_strip.h"

namespace {

struct TexturedVertex { float s, t, x, y, z; };

void emitTextured(const TexturedVertex* vertices, int count)
{
    for (int i = 0; i < count; i++) {
        glTexCoord2f(vertices[i].s, vertices[i].t);
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    }
}

void emitQuad(const float quad[4][3])
{
    for (int i = 0; i < 4; i++)
        glVertex3f(quad[i][0], quad[i][1], quad[i][2]);
}

} // namespace

void drawTorso()
{
    float xL = torsoLeft + torsoInset, xR = torsoRight - torsoInset;
    float xMid = xL + torsoInnerHalfWidth;
    float yB = torsoBack, yF = torsoFront;
    float zW = waistHeight, zS = neckBaseHeight - shoulderDrop;

    // Back and the two mirrored front halves of the chest.
    const TexturedVertex chest[] = {
        {0.92, 0.22, xL, yB, zW}, {1, 0.22, xR, yB, zW}, {1, 0.25, xR, yB, zS}, {0.92, 0.25, xL, yB, zS},
        {0.72, 0.32, xL, yF, zS}, {0.79, 0.32, xMid, yF, zS}, {0.72, 0, xMid, yF, zW}, {0.79, 0, xL, yF, zW},
        {0.72, 0.32, xR, yF, zS}, {0.79, 0.32, xMid, yF, zS}, {0.72, 0, xMid, yF, zW}, {0.79, 0, xR, yF, zW},
    };
    glBegin(GL_QUADS);
        emitTextured(chest, 12);
    glEnd();

    // Flat side walls: one colour, the (0.79, 0) the front left current.
    glBegin(GL_QUADS);
        for (float x : {xL, xR}) {
            const float wall[4][3] = {{x, yB, zW}, {x, yF, zW}, {x, yF, zS}, {x, yB, zS}};
            emitQuad(wall);
        }
    glEnd();

    drawSideStrip(Side::right, zW, zS, 0.22, 0.25);
    drawSideStrip(Side::left, zW, zS, 0.22, 0.25);

    // Shoulder and collar cap: a low roof from the neck base at the side walls
    // up to the collar square on which the neck stands.
    float xNL = torsoCentreX - neckRadius, xNR = torsoCentreX + neckRadius;
    float yNB = torsoCentreY - neckRadius, yNF = torsoCentreY + neckRadius;
    float zN = neckBaseHeight;
    float zC = neckBaseHeight + 0.2;
    const TexturedVertex rightFrontSlope[] = {
        {0.72, 0.35, xR, yNF, zN}, {0.77, 0.35, xNR, yNF, zC}, {0.77, 0.32, xNR, yF, zS}, {0.72, 0.32, xR, yF, zS},
    };
    const TexturedVertex leftFrontSlope[] = {
        {0.72, 0.35, xL, yNF, zN}, {0.77, 0.35, xNL, yNF, zC}, {0.77, 0.32, xNL, yF, zS}, {0.72, 0.32, xL, yF, zS},
    };
    const TexturedVertex collarFront[] = {
        {0.96, 0.43, xNL, yNF, zC}, {0.96, 0.41, xNL, yF, zS}, {1, 0.41, xNR, yF, zS}, {1, 0.43, xNR, yNF, zC},
    };
    const float leftTop[4][3] = {{xL, yNF, zN}, {xL, yNB, zN}, {xNL, yNB, zC}, {xNL, yNF, zC}};
    const float rightTop[4][3] = {{xR, yNB, zN}, {xR, yNF, zN}, {xNR, yNF, zC}, {xNR, yNB, zC}};
    const float rightBackSlope[4][3] = {{xR, yNB, zN}, {xNR, yNB, zC}, {xNR, yB, zS}, {xR, yB, zS}};
    const float leftBackSlope[4][3] = {{xL, yNB, zN}, {xNL, yNB, zC}, {xNL, yB, zS}, {xL, yB, zS}};
    const float underNeck[4][3] = {{xNL, yNB, zC}, {xNL, yNF, zC}, {xNR, yNF, zC}, {xNR, yNB, zC}};
    const float collarBack[4][3] = {{xNL, yNB, zC}, {xNL, yB, zS}, {xNR, yB, zS}, {xNR, yNB, zC}};

    glBegin(GL_QUADS);
        glTexCoord2f(0.96, 0.25);          // shirt; the right top inherits it too
        emitQuad(leftTop);
        emitQuad(rightTop);
        emitTextured(rightFrontSlope, 4);
        glTexCoord2f(0.96, 0.25);
        emitQuad(rightBackSlope);
        emitTextured(leftFrontSlope, 4);
        glTexCoord2f(0.96, 0.25);
        emitQuad(leftBackSlope);
        emitQuad(underNeck);
        emitTextured(collarFront, 4);
        glTexCoord2f(0.96, 0.25);
        emitQuad(collarBack);
    glEnd();
}

void drawHips()
{
    float xL = torsoLeft + torsoInset, xR = torsoRight - torsoInset;
    float yB = torsoBack, yF = torsoFront;
    float zW = waistHeight, zH = waistHeight - hipDrop;

    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);

    const TexturedVertex frontAndBack[] = {
        {0.92, 0.09, xL, yF, zW}, {1, 0.09, xR, yF, zW}, {1, 0, xR, yF, zH}, {0.92, 0, xL, yF, zH},
        {0.92, 0.15, xL, yB, zH}, {1, 0.15, xR, yB, zH}, {1, 0.25, xR, yB, zW}, {0.92, 0.25, xL, yB, zW},
    };
    glBegin(GL_QUADS);
        emitTextured(frontAndBack, 8);
    glEnd();

    // Top, bottom and flat walls: one colour, the (0.92, 0.25) the back left current.
    const float box[4][4][3] = {
        {{xL, yB, zW}, {xR, yB, zW}, {xR, yF, zW}, {xL, yF, zW}},   // top, also closes the chest
        {{xL, yF, zH}, {xR, yF, zH}, {xR, yB, zH}, {xL, yB, zH}},   // bottom
        {{xL, yB, zH}, {xL, yF, zH}, {xL, yF, zW}, {xL, yB, zW}},   // left wall
        {{xR, yB, zH}, {xR, yF, zH}, {xR, yF, zW}, {xR, yB, zW}},   // right wall
    };
    glBegin(GL_QUADS);
        for (const auto& quad : box)
            emitQuad(quad);
    glEnd();

    drawSideStrip(Side::right, zH, zW, 0.15, 0.25);
    drawSideStrip(Side::left, zH, zW, 0.15, 0.25);
}

void drawSideStrip(Side side, float zLow, float zHigh, float tLow, float tHigh)
{
    int sigma = side == Side::right ? 1 : -1;
    float xBase = side == Side::right ? torsoRight - torsoInset : torsoLeft + torsoInset;

    auto pair = [&](double s, float x, float y) {
        glTexCoord2f(s, tLow);
        glVertex3f(x, y, zLow);
        glTexCoord2f(s, tHigh);
        glVertex3f(x, y, zHigh);
    };

    // From one corner round the outside to the other: the right strip runs
    // front to back, the left strip back to front.
    glBegin(GL_QUAD_STRIP);
        pair(0.96, xBase, torsoCentreY + sigma * torsoHalfDepth);
        for (int i = 1; i < ringSegments * 0.5; i++) {
            double theta = ringAngle(i);
            double sine = std::sin(theta);
            pair(0.96 + 0.04 * sine,
                 xBase + sigma * torsoInset * sine,
                 torsoCentreY + sigma * torsoHalfDepth * std::cos(theta));
        }
        pair(0.96, xBase, torsoCentreY - sigma * torsoHalfDepth);
    glEnd();
}
