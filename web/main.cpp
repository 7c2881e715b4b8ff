// The web page's entry: the desktop program's start-up (app/main.cpp) with
// one difference, the frame pacing. The browser calls display once per frame
// it shows (requestAnimationFrame), and each frame asks for the next one, so
// the animation takes exactly one step per displayed frame. GLUT's idle
// callback would be a 4 ms timer in the browser, faster than the screen.
//
// The page (page.js) reaches the program only through the calls below: the
// keys it takes from the keyboard, the buttons and drags, each to the same
// callback GLUT would call; the drawing buffer's new size to reshape; and the
// next frame after drawing was paused; and the start itself. Exit and failure
// reporting live in the page too.
#include <GL/glut.h>
#include <emscripten/emscripten.h>

#include "frame.h"
#include "keyboard.h"
#include "window.h"

namespace {

void displayAndRequestNext()
{
    display();
    glutPostRedisplay();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void plonKeyboard(int key) { keyboard((unsigned char)key, 0, 0); }
EMSCRIPTEN_KEEPALIVE void plonSpecialKey(int key) { specialKey(key, 0, 0); }
EMSCRIPTEN_KEEPALIVE void plonReshape(int width, int height) { reshape(width, height); }
EMSCRIPTEN_KEEPALIVE void plonResumeFrames() { glutPostRedisplay(); }

// The page starts the program with this call once the WebAssembly is ready,
// and sees how a failed start ended (exit() arrives there as the thrown
// ExitStatus), whatever the toolchain's own exit hooks do. It returns by
// unwinding out of glutMainLoop, the frames then run on their own.
EMSCRIPTEN_KEEPALIVE void plonStart()
{
    char name[] = "dancing-plon";
    char* argv[] = { name, nullptr };
    int argc = 1;
    glutInit(&argc, argv);
    openWindow();
    glutDisplayFunc(displayAndRequestNext);
    glutMainLoop();
}

} // extern "C"
