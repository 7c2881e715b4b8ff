// The web page's entry: the desktop program's start-up (app/main.cpp) with
// one difference, the frame pacing. The browser calls display once per frame
// it shows (requestAnimationFrame), and each frame asks for the next one, so
// the animation takes exactly one step per displayed frame. GLUT's idle
// callback would be a 4 ms timer in the browser, faster than the screen.
// Exit and failure reporting live in the page (shell.html).
#include <GL/glut.h>

#include "frame.h"
#include "window.h"

namespace {

void displayAndRequestNext()
{
    display();
    glutPostRedisplay();
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    openWindow();
    glutDisplayFunc(displayAndRequestNext);
    glutMainLoop();
    return 0;
}
