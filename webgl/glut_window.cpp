// The window and its frames for the web page: the part of GLUT the program
// uses, over one WebGL 2 context on the canvas the page gives it (a page's
// canvas on the main thread, or the same canvas handed to a worker as an
// OffscreenCanvas). Browsers' GLUT (Emscripten's) needs the document, which a
// worker has not; this one needs nothing but the canvas and
// requestAnimationFrame, so the program runs the same way on either thread.
//
// The frames: glutPostRedisplay asks the host (web/host/program.js, through
// window_library.js) for the next animation frame, where the host calls
// plonWindowDisplay if a frame is due (at most 60 a second). Keys and a new drawing-buffer size reach the program
// between frames, through the callbacks the program registered, as GLUT
// calls them.
#include <GL/glut.h>
#include <emscripten/emscripten.h>

#include "webgl_backend.h"

extern "C" {
// window_library.js
int plon_window_create_context(int alpha, int depth, int stencil, int antialias);
void plon_window_request_frame();
}

namespace {

unsigned displayMode = GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH;
bool windowOpen = false;
void (*displayFunc)() = nullptr;
void (*keyboardFunc)(unsigned char, int, int) = nullptr;
void (*specialFunc)(int, int, int) = nullptr;
void (*reshapeFunc)(int, int) = nullptr;

} // namespace

extern "C" {

void glutInit(int*, char**) {}
void glutInitDisplayMode(unsigned int mode) { displayMode = mode; }
// The page places and sizes the canvas; its drawing buffer starts at the
// canvas's own size, and later sizes arrive through the reshape callback.
void glutInitWindowPosition(int, int) {}
void glutInitWindowSize(int, int) {}

// The one graphics context, with the attributes the display mode asks for
// (no multisampling unless asked: GL's rasterisation, as on the desktop).
// A browser that offers no WebGL 2 here makes the host stop the start.
int glutCreateWindow(const char*)
{
    plon_window_create_context((displayMode & GLUT_ALPHA) != 0, (displayMode & GLUT_DEPTH) != 0,
                               (displayMode & GLUT_STENCIL) != 0, (displayMode & GLUT_MULTISAMPLE) != 0);
    windowOpen = true;
    startGraphics();   // the shaders compile while the program starts
    return 1;
}

void glutDisplayFunc(void (*callback)()) { displayFunc = callback; }
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { keyboardFunc = callback; }
void glutSpecialFunc(void (*callback)(int, int, int)) { specialFunc = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { reshapeFunc = callback; }

// The browser runs the loop: this returns, and the frames come from it.
void glutMainLoop()
{
    if (windowOpen && displayFunc != nullptr)
        plon_window_request_frame();
}

void glutPostRedisplay()
{
    if (windowOpen)
        plon_window_request_frame();
}

// The browser shows what was drawn when the frame's callback returns.
void glutSwapBuffers() {}

// ---- The host's calls -------------------------------------------------------

// Whether the next frame can be drawn: false while the shaders still compile.
EMSCRIPTEN_KEEPALIVE int plonWindowReady() { return graphicsReady() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void plonWindowDisplay()
{
    if (displayFunc != nullptr)
        displayFunc();
}

EMSCRIPTEN_KEEPALIVE void plonWindowKeyboard(int key)
{
    if (keyboardFunc != nullptr)
        keyboardFunc((unsigned char)key, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void plonWindowSpecialKey(int key)
{
    if (specialFunc != nullptr)
        specialFunc(key, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void plonWindowReshape(int width, int height)
{
    if (reshapeFunc != nullptr)
        reshapeFunc(width, height);
}

} // extern "C"
