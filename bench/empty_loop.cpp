// bench-empty-loop: the program's window with the least a GLUT frame loop can
// do, clear and swap, and no picture loaded. Its frame rate and its time to
// the first frame are the floor the program is measured against.
#include <GL/glut.h>
#include <cstdlib>

namespace {

void clearAndSwap()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void quitOnEscape(unsigned char key, int, int)
{
    if (key == 27)
        std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 60);
    glutInitWindowSize(620, 320);
    glutCreateWindow("(not yet) Dancing Plon - v1.0");
    glutKeyboardFunc(quitOnEscape);
    glutIdleFunc(clearAndSwap);
    glutDisplayFunc(clearAndSwap);
    glutMainLoop();
    return 0;
}
