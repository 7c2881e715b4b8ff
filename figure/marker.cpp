// The marker: a small yellow tetrahedron in the ground plane left of the
// figure, apex below the floor. Its translation and scale are left in force
// on purpose: the next frame's floor is drawn in this frame.
#include <GL/gl.h>
#include <cmath>

#include "dimensions.h"
#include "figure.h"

void drawMarker()
{
    glTranslatef(-markerDistance - markerGap - 0.3, 0, 0);
    glScalef(0.2, 0.2, 0.2);
    glColor3f(1, 1, 0);

    float halfRoot3 = std::sqrt(3.0) / 2, root2 = std::sqrt(2.0);
    const float P[3] = {-0.5, 0, halfRoot3}, Q[3] = {-0.5, 0, -halfRoot3};
    const float R[3] = {1, 0, 0}, A[3] = {0, root2, 0};
    const float* strip[6] = {P, Q, R, A, P, Q};   // base and three sides, closed
    glBegin(GL_TRIANGLE_STRIP);
        for (const float* v : strip)
            glVertex3f(v[0], v[1], v[2]);
    glEnd();
}
