// (not yet) Dancing Plon: an articulated, textured figure on a checkerboard
// floor. Run from the directory that holds CornerPlon.bmp; --help says more.
#include <GL/glut.h>

#include "command_line.h"
#include "frame.h"
#include "keyboard.h"
#include "window.h"

int main(int argc, char** argv)
{
    readCommandLine(argc, argv);   // --help, --version and mistakes end here, before any window
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 60);
    glutInitWindowSize(620, 320);
    glutCreateWindow("(not yet) Dancing Plon - v1.0");
    init();
    reshape(620, 320);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(specialKey);
    glutReshapeFunc(reshape);
    glutIdleFunc(display);
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
