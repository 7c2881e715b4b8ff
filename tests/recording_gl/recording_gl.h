// A recording OpenGL for tests: defines the GL, GLU and GLUT entry points the
// program's units call, records every call with its exact arguments, and
// tracks the matrix stacks so a test can ask where a vertex landed.
#pragma once

#include <GL/gl.h>
#include <array>
#include <string>
#include <vector>

struct GlCall {
    std::string name;
    std::vector<double> args;   // float arguments widen exactly; compare bits with sameBits
};

using Matrix = std::array<double, 16>;   // column-major, as GL keeps it

struct RecordedVertex {
    float x, y, z;        // as passed to glVertex3f
    float s, t;           // the texture coordinate current at that moment
    double fx, fy, fz;    // after the current modelview matrix
    int block;            // index into recordedBlocks()
};

struct RecordedBlock {
    GLenum mode;
    int firstVertex;
    int vertexCount;
};

// Clears the record and puts GL back to its start state: identity matrices,
// GL_MODELVIEW, texture coordinate (0, 0), colour white, nothing enabled.
void resetRecording();

// Clears the record only; GL state (matrices, modes, current values) carries
// on, as it does in a real context from one frame to the next.
void clearRecording();

const std::vector<GlCall>& recordedCalls();
const std::vector<RecordedVertex>& recordedVertices();
const std::vector<RecordedBlock>& recordedBlocks();

Matrix currentModelview();
int modelviewDepth();
GLenum currentMatrixMode();
GLenum currentPolygonMode();
bool isEnabled(GLenum capability);
std::array<float, 3> currentColour();
int unpackAlignment();

// Where point p lands under matrix m.
std::array<double, 3> transformPoint(const Matrix& m, double x, double y, double z);

// Exact comparison of recorded arguments, distinguishing -0 from +0.
bool sameBits(double a, double b);

// "glVertex3f(1.4, 0.6, 4.8)" with %.9g. Given the call it is compared with,
// each argument that differs from it also shows its float bits in hex.
std::string describe(const GlCall& call, const GlCall* against = nullptr);
