// The frame routine and the view state it draws with.
#pragma once

#include <GL/gl.h>

extern float viewTilt;       // degrees about x, the camera's fourth factor
extern float viewTurn;       // degrees about y, the camera's last factor
extern GLenum polygonMode;   // GL_FILL or GL_LINE, front and back

void display();
