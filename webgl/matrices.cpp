// The matrix stacks: each call multiplies the top of the selected stack on the
// right, as GL does. The product projection x modelview is kept and only
// recomputed after a change, since every vertex goes through it.
#include "matrices.h"

#include <cmath>
#include <cstring>

namespace {

const int stackDepth = 32;   // what GL guarantees for the modelview stack

struct MatrixStack {
    float m[stackDepth][16];
    int top;
};

MatrixStack modelview = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 0};
MatrixStack projection = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 0};
MatrixStack* selected = &modelview;
float clipMatrix[16];              // projection x modelview
bool clipMatrixStale = true;

const double pi = 3.14159265358979323846;
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

float* top()
{
    return selected->m[selected->top];
}

// out = a x b, all column-major; out may not alias a or b.
void multiply(const float a[16], const float b[16], float out[16])
{
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

} // namespace

void matrixMode(int mode)
{
    if (mode == modelviewMatrix)
        selected = &modelview;
    else if (mode == projectionMatrix)
        selected = &projection;
}

void loadIdentity()
{
    std::memcpy(top(), identity, sizeof identity);
    clipMatrixStale = true;
}

void pushMatrix()
{
    if (selected->top + 1 >= stackDepth)
        return;
    std::memcpy(selected->m[selected->top + 1], top(), sizeof identity);
    selected->top++;
}

void popMatrix()
{
    if (selected->top == 0)
        return;
    selected->top--;
    clipMatrixStale = true;
}

void multiplyMatrix(const float m[16])
{
    float product[16];
    multiply(top(), m, product);
    std::memcpy(top(), product, sizeof product);
    clipMatrixStale = true;
}

void translate(float x, float y, float z)
{
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    multiplyMatrix(t);
}

void scale(float x, float y, float z)
{
    const float s[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    multiplyMatrix(s);
}

// Rotation by the angle about the axis through the origin, counter-clockwise
// looking down the axis towards the origin; the axis need not be unit length.
void rotate(float angleDegrees, float x, float y, float z)
{
    double length = std::sqrt((double)x * x + (double)y * y + (double)z * z);
    if (length == 0)
        return;
    double ux = x / length, uy = y / length, uz = z / length;
    double radians = angleDegrees * pi / 180.0;
    double c = std::cos(radians), s = std::sin(radians), d = 1 - c;
    const float r[16] = {
        (float)(ux * ux * d + c),      (float)(uy * ux * d + uz * s), (float)(uz * ux * d - uy * s), 0,
        (float)(ux * uy * d - uz * s), (float)(uy * uy * d + c),      (float)(uz * uy * d + ux * s), 0,
        (float)(ux * uz * d + uy * s), (float)(uy * uz * d - ux * s), (float)(uz * uz * d + c),      0,
        0, 0, 0, 1};
    multiplyMatrix(r);
}

// The frustum of a symmetric perspective: fovy is the full vertical angle.
void perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    double halfAngle = fovyDegrees / 2 * pi / 180.0;
    double depth = zFar - zNear;
    double sine = std::sin(halfAngle);
    if (depth == 0 || sine == 0 || aspect == 0)
        return;   // a degenerate frustum leaves the matrix as it was
    double f = std::cos(halfAngle) / sine;
    const float p[16] = {
        (float)(f / aspect), 0, 0, 0,
        0, (float)f, 0, 0,
        0, 0, (float)(-(zFar + zNear) / depth), -1,
        0, 0, (float)(-2 * zNear * zFar / depth), 0};
    multiplyMatrix(p);
}

const float* currentMatrix(int mode)
{
    const MatrixStack& stack = mode == projectionMatrix ? projection : modelview;
    return stack.m[stack.top];
}

void transformToClip(float x, float y, float z, float clip[4])
{
    if (clipMatrixStale) {
        multiply(currentMatrix(projectionMatrix), currentMatrix(modelviewMatrix), clipMatrix);
        clipMatrixStale = false;
    }
    const float* m = clipMatrix;
    for (int row = 0; row < 4; row++)
        clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void resetMatrices()
{
    modelview.top = 0;
    projection.top = 0;
    selected = &modelview;
    loadIdentity();
    selected = &projection;
    loadIdentity();
    selected = &modelview;
}
