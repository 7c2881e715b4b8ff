// The web page's entry: the desktop program's start-up (app/main.cpp) with
// one difference, the frame pacing. The browser offers a frame each time it
// shows one (requestAnimationFrame), and each frame asks for the next one; the
// host draws in at most 60 of them a second (runner.js), each one animation
// step, as the desktop's timer does.
//
// The host (runner.js) starts the program with plonStart once the page has
// painted, on whichever thread it runs, and reaches it afterwards only through
// the window layer's calls (webgl/glut_window.cpp): keys, new sizes, frames.
// exit() anywhere arrives there as a thrown ExitStatus.
#include <GL/glut.h>
#include <emscripten/emscripten.h>

#include "frame.h"
#include "window.h"

namespace {

void displayAndRequestNext()
{
    display();
    glutPostRedisplay();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plonStart()
{
    char name[] = "dancing-plon";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    openWindow();
    glutDisplayFunc(displayAndRequestNext);
    glutMainLoop();
}
