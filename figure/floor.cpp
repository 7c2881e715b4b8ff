// The checkerboard floor: twenty squares of edge 25 in the plane y = 0.
// It loads no matrix: it is drawn in the matrix the previous frame left (the
// marker frame), which shrinks it by 5 into the figure's ground plane. That is
// also why it follows a view change one frame late.
#include <GL/gl.h>

#include "figure.h"

namespace {

const float floorColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};   // red, green, blue

} // namespace

void drawFloor()
{
    const int rowOrder[4] = {1, 0, 2, 3};
    glBegin(GL_QUADS);
        for (int r : rowOrder) {
            for (int k = 0; k < 5; k++) {
                float xLow = -25 + 25 * k, xHigh = 25 * k;
                float zLow = -50 + 25 * r, zHigh = -25 + 25 * r;
                // Start at the corner whose x and z are multiples of 50.
                float x1 = k % 2 == 0 ? xHigh : xLow, x2 = k % 2 == 0 ? xLow : xHigh;
                float z1 = r % 2 == 0 ? zLow : zHigh, z2 = r % 2 == 0 ? zHigh : zLow;
                const float* colour = floorColours[((k - r + 1) % 3 + 3) % 3];
                glColor3f(colour[0], colour[1], colour[2]);
                glVertex3f(x1, 0, z1);
                glVertex3f(x1, 0, z2);
                glVertex3f(x2, 0, z2);
                glVertex3f(x2, 0, z1);
            }
        }
    glEnd();
}
