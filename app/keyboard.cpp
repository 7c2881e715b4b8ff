// The keyboard, the program's only input. Case matters.
//   Escape   quit (exit status 1)
//   w        start walking / let the legs settle
//   L, R     start the left / right arm waving; either stops a moving arm
//   p        filled / wireframe
//   arrows   tilt (up, down) and turn (left, right) the view by 10 degrees
// Handlers only write state; the next frame shows it.
#include "keyboard.h"

#include <GL/glut.h>
#include <cstdlib>

#include "animation.h"
#include "frame.h"

namespace {

const float viewStep = 10;   // degrees per arrow press

} // namespace

void tiltViewUp() { viewTilt += viewStep; }
void tiltViewDown() { viewTilt -= viewStep; }
void turnViewLeft() { viewTurn -= viewStep; }
void turnViewRight() { viewTurn += viewStep; }

void togglePolygonMode()
{
    polygonMode = polygonMode == GL_LINE ? GL_FILL : GL_LINE;
}

void keyboard(unsigned char key, int, int)
{
    switch (key) {
    case 27:
        std::exit(1);
    case 'L':
        armState = armState == 0 ? 1 : -1;
        break;
    case 'R':
        armState = armState == 0 ? 3 : -1;
        break;
    case 'p':
        togglePolygonMode();
        break;
    case 'w':
        walkState = walkState == 0 ? 1 : -1;
        break;
    default:
        break;
    }
}

void specialKey(int key, int, int)
{
    switch (key) {
    case GLUT_KEY_LEFT:
        turnViewLeft();
        break;
    case GLUT_KEY_UP:
        tiltViewUp();
        break;
    case GLUT_KEY_RIGHT:
        turnViewRight();
        break;
    case GLUT_KEY_DOWN:
        tiltViewDown();
        break;
    default:
        break;
    }
}
