// openWindow: the window, its one-time GL set-up, the projection and the
// input callbacks, for the desktop program and the web page alike. How frames
// are driven is left to each entry: the desktop's GLUT timer
// (frame_pacing.cpp), the browser's frame requests. Kept apart from window.cpp so that code linking
// init and reshape (the tests) needs no GLUT.
#include "window.h"

#include <GL/glut.h>

#include "keyboard.h"

void openWindow()
{
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 60);
    glutInitWindowSize(620, 320);
    glutCreateWindow("(not yet) Dancing Plon - v1.0");
    init();
    reshape(620, 320);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(specialKey);
    glutReshapeFunc(reshape);
}
