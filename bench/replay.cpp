// bench-replay: the program's window, texture and projection, drawing each
// frame by replaying the GL calls the program issues at rest, from arrays
// recorded at build time. Against it, the program's frame costs only its own
// math. Escape ends it with status 1, like the program.
#include <GL/glut.h>
#include <cstdlib>

#include "frame_ops.h"
#include "window.h"

namespace {

void replayFrame()
{
    const GLfloat* f = frameFloats;
    const GLenum* e = frameEnums;
    for (std::size_t i = 0; i < frameOpCount; i++) {
        switch (frameOps[i]) {
        case FrameOp::begin: glBegin(e[0]); e += 1; break;
        case FrameOp::end: glEnd(); break;
        case FrameOp::vertex3f: glVertex3f(f[0], f[1], f[2]); f += 3; break;
        case FrameOp::texCoord2f: glTexCoord2f(f[0], f[1]); f += 2; break;
        case FrameOp::color3f: glColor3f(f[0], f[1], f[2]); f += 3; break;
        case FrameOp::matrixMode: glMatrixMode(e[0]); e += 1; break;
        case FrameOp::loadIdentity: glLoadIdentity(); break;
        case FrameOp::pushMatrix: glPushMatrix(); break;
        case FrameOp::popMatrix: glPopMatrix(); break;
        case FrameOp::translatef: glTranslatef(f[0], f[1], f[2]); f += 3; break;
        case FrameOp::rotatef: glRotatef(f[0], f[1], f[2], f[3]); f += 4; break;
        case FrameOp::scalef: glScalef(f[0], f[1], f[2]); f += 3; break;
        case FrameOp::clear: glClear(e[0]); e += 1; break;
        case FrameOp::polygonMode: glPolygonMode(e[0], e[1]); e += 2; break;
        case FrameOp::enable: glEnable(e[0]); e += 1; break;
        case FrameOp::disable: glDisable(e[0]); e += 1; break;
        case FrameOp::flush: glFlush(); break;
        case FrameOp::swapBuffers: glutSwapBuffers(); break;
        }
    }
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
    init();   // the program's own: depth test, and the skin texture from CornerPlon.bmp
    reshape(620, 320);
    glutKeyboardFunc(quitOnEscape);
    glutReshapeFunc(reshape);
    glutIdleFunc(replayFrame);
    glutDisplayFunc(replayFrame);
    glutMainLoop();
    return 0;
}
