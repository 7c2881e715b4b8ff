// init and reshape: the depth test, the skin texture and the 60-degree
// perspective. Nothing else of GL's state is ever set.
#include "window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "command_line.h"
#include "texture.h"

void init()
{
    glEnable(GL_DEPTH_TEST);
    loadTexture(textures, pictureFile, 0);   // CornerPlon.bmp unless --picture; ends the process on failure
}

void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    if (height == 0)
        height = 1;
    float aspect = (double)width / height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, aspect, 1.0, 30.0);
}
