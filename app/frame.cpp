// display: one animation step and one complete frame, whatever called it (the
// desktop's frame timer, a repaint, the browser's frame), so the animation
// runs at the frame rate.
//
// The modelview matrix carries over from frame to frame: the marker leaves its
// frame in force, and the next frame's floor is drawn in it.
#include "frame.h"

#include <GL/glut.h>

#include "animation.h"
#include "dimensions.h"
#include "figure.h"

float viewTilt = 30;           // degrees, about x
float viewTurn = 0;            // degrees, about y
GLenum polygonMode = GL_FILL;

void display()
{
    computeDerivedDimensions();
    updateWalk();
    updateArms();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    glMatrixMode(GL_MODELVIEW);

    drawFloor();   // in the previous frame's marker frame (the identity on the first frame)

    // Camera frame
    glLoadIdentity();
    glTranslatef(0, -10, -25);
    glRotatef(205, 1, 0, 0);
    glRotatef(180, 0, 1, 0);
    glRotatef(viewTilt, 1, 0, 0);
    glRotatef(viewTurn, 0, 1, 0);

    glPushMatrix();
        glRotatef(90, 1, 0, 0);   // figure frame: z up from the floor
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);

        drawFigure();

        glDisable(GL_TEXTURE_2D);
    glPopMatrix();

    drawMarker();   // leaves the marker frame in force for the next floor

    glFlush();
    glutSwapBuffers();
}
