// The matrix stacks of the GL layer: modelview and projection, column-major as
// GL keeps them. The modelview matrix is never reset behind the program's back,
// so whatever a frame leaves in force is what the next frame starts with.
#pragma once

enum MatrixMode {
    modelviewMatrix = 0x1700,    // the values of GL_MODELVIEW and GL_PROJECTION
    projectionMatrix = 0x1701
};

void matrixMode(int mode);       // other modes are ignored, as the program uses none
void loadIdentity();
void pushMatrix();               // a full stack ignores the push, as GL does
void popMatrix();                // so does an empty one
void multiplyMatrix(const float m[16]);
void translate(float x, float y, float z);
void rotate(float angleDegrees, float x, float y, float z);
void scale(float x, float y, float z);
void perspective(double fovyDegrees, double aspect, double zNear, double zFar);

const float* currentMatrix(int mode);   // the top of that stack
// (x, y, z, 1) through the modelview, then the projection: clip coordinates.
void transformToClip(float x, float y, float z, float clip[4]);

void resetMatrices();            // both stacks back to one identity, GL_MODELVIEW selected
