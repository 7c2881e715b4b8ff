// The null GL: every entry point the program's units call, with the exact
// signature of <GL/gl.h>, <GL/glu.h> and <GL/glut.h>, doing nothing. Being in
// their own unit, the calls are still made: only their work is gone.
#include "null_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

unsigned long long nullGlVertexCount = 0;

extern "C" {

// Geometry
void GLAPIENTRY glBegin(GLenum) {}
void GLAPIENTRY glEnd() {}
void GLAPIENTRY glVertex3f(GLfloat, GLfloat, GLfloat) { nullGlVertexCount++; }
void GLAPIENTRY glTexCoord2f(GLfloat, GLfloat) {}
void GLAPIENTRY glColor3f(GLfloat, GLfloat, GLfloat) {}

// Matrices
void GLAPIENTRY glMatrixMode(GLenum) {}
void GLAPIENTRY glLoadIdentity() {}
void GLAPIENTRY glPushMatrix() {}
void GLAPIENTRY glPopMatrix() {}
void GLAPIENTRY glTranslatef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glScalef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {}

// State and frame
void GLAPIENTRY glClear(GLbitfield) {}
void GLAPIENTRY glPolygonMode(GLenum, GLenum) {}
void GLAPIENTRY glEnable(GLenum) {}
void GLAPIENTRY glDisable(GLenum) {}
void GLAPIENTRY glFlush() {}

// Texture
void GLAPIENTRY glGenTextures(GLsizei, GLuint*) {}
void GLAPIENTRY glDeleteTextures(GLsizei, const GLuint*) {}
void GLAPIENTRY glBindTexture(GLenum, GLuint) {}
void GLAPIENTRY glPixelStorei(GLenum, GLint) {}
void GLAPIENTRY glTexParameteri(GLenum, GLenum, GLint) {}

// GLU
void GLAPIENTRY gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}
GLint GLAPIENTRY gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) { return 0; }

// GLUT
void FGAPIENTRY glutSwapBuffers() {}

} // extern "C"
