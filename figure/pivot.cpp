#include "pivot.h"

#include <GL/gl.h>

void pivotAboutX(float y, float z, float angle)
{
    glTranslatef(0, y, z);
    glRotatef(angle, 1, 0, 0);
    glTranslatef(0, 0 - y, 0 - z);   // 0 - y, not -y: an axis at y = 0 translates by +0
}
