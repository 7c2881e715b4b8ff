// The whole figure, block by block, in the figure frame. The order matters
// beyond the depth buffer: some blocks take the texture coordinate that the
// block before them left current.
#include "figure.h"

void drawFigure()
{
    drawLeg(Side::left);
    drawLeg(Side::right);
    drawTorso();
    drawHips();
    drawShoulderJoint(Side::left);
    drawArm(Side::left);
    drawShoulderJoint(Side::right);
    drawArm(Side::right);
    drawNeck();
    drawHead();
}
