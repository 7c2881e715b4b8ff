// One frame of the program's GL calls as data: an operation per call, its
// float arguments in one array and its enum arguments in another, in call
// order. Written at build time by bench-frame-recorder, read by bench-replay.
#pragma once

#include <GL/gl.h>
#include <cstddef>

enum class FrameOp : unsigned char {
    begin, end, vertex3f, texCoord2f, color3f,
    matrixMode, loadIdentity, pushMatrix, popMatrix, translatef, rotatef, scalef,
    clear, polygonMode, enable, disable, flush, swapBuffers,
};

extern const FrameOp frameOps[];
extern const std::size_t frameOpCount;
extern const GLfloat frameFloats[];
extern const GLenum frameEnums[];
