// The recording GL: every entry point appends a GlCall; the matrix calls also
// update a tracked stack in double precision, and glVertex3f stores where the
// vertex lands with the texture coordinate current at that moment.
#include "recording_gl.h"

#include <GL/glu.h>
#include <GL/glut.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Column-major like every Matrix here, so elements 12, 13 and 14 are the translation. Both stacks
// start from it, and glTranslatef and glScalef build their matrices on a copy.
const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The one place the entry points write to and the query functions read from. The initialisers are
// the start state that resetRecording restores, so a new field needs its start value here.
struct State {
    std::vector<GlCall> calls;
    std::vector<RecordedVertex> vertices;
    std::vector<RecordedBlock> blocks;
    // Neither stack is ever empty: each starts with one matrix and glPopMatrix keeps the last, so
    // back() is always valid.
    std::vector<Matrix> modelview{identity}, projection{identity};
    GLenum matrixMode = GL_MODELVIEW;
    GLenum polygonMode = GL_FILL;
    std::map<GLenum, bool> enabled;
    float s = 0, t = 0;
    std::array<float, 3> colour{1, 1, 1};
    bool inBlock = false;
    int unpackAlignment = 4;
    // Texture names start at 1 because GL reserves 0 for the default texture.
    GLuint nextTexture = 1;
};

// Built on first use, so a GL call made during another unit's static initialisation still finds
// it. It lives for the whole process: one test's state reaches the next unless resetRecording
// runs.
State& state()
{
    static State s;
    return s;
}

void record(const char* name, std::vector<double> args)
{
    state().calls.push_back({name, std::move(args)});
}

// Every mode but GL_PROJECTION, GL_TEXTURE included, works on the modelview stack.
std::vector<Matrix>& currentStack()
{
    return state().matrixMode == GL_PROJECTION ? state().projection : state().modelview;
}

// Gives a * b, which applies b to a point first and then a.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    return r;
}

// Multiplies on the right, as GL does, so the latest transform reaches the vertex first:
// glTranslatef(1, 0, 0) then glScalef(2, 2, 2) takes x = 3 to 2 * 3 + 1 = 7.
void multiplyCurrent(const Matrix& m)
{
    Matrix& top = currentStack().back();
    top = multiply(top, m);
}

} // namespace

void resetRecording()
{
    state() = State{};
}

// Vertices and blocks are cleared together because each holds indices into the other's list.
void clearRecording()
{
    state().calls.clear();
    state().vertices.clear();
    state().blocks.clear();
}

const std::vector<GlCall>& recordedCalls() { return state().calls; }
const std::vector<RecordedVertex>& recordedVertices() { return state().vertices; }
const std::vector<RecordedBlock>& recordedBlocks() { return state().blocks; }
Matrix currentModelview() { return state().modelview.back(); }
int modelviewDepth() { return (int)state().modelview.size(); }
GLenum currentMatrixMode() { return state().matrixMode; }
GLenum currentPolygonMode() { return state().polygonMode; }
// The lookup adds a capability not seen before as false, so it reads as disabled.
bool isEnabled(GLenum capability) { return state().enabled[capability]; }
std::array<float, 3> currentColour() { return state().colour; }
int unpackAlignment() { return state().unpackAlignment; }

// Divides by w, which stays 1 for matrices made of translations, scalings and rotations; m must
// not give w = 0.
std::array<double, 3> transformPoint(const Matrix& m, double x, double y, double z)
{
    double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    return {(m[0] * x + m[4] * y + m[8] * z + m[12]) / w,
            (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
            (m[2] * x + m[6] * y + m[10] * z + m[14]) / w};
}

// Compares bytes, so a NaN also matches an identical NaN, which == would deny.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const GlCall& call, const GlCall* against)
{
    std::string text = call.name + "(";
    char buffer[64];
    for (size_t i = 0; i < call.args.size(); i++) {
        std::snprintf(buffer, sizeof buffer, "%s%.9g", i ? ", " : "", call.args[i]);
        text += buffer;
        // Bits are shown only when both calls have the same name; an argument past the end of the
        // other call's list counts as differing.
        bool differs = against != nullptr && against->name == call.name &&
                       (i >= against->args.size() || !sameBits(call.args[i], against->args[i]));
        if (differs) {
            // Narrowing gives back the exact bits of an argument that came in as a GLfloat: 1.0
            // shows as 0x3f800000. A GLdouble one, as from gluPerspective, may be rounded.
            float f = (float)call.args[i];
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            std::snprintf(buffer, sizeof buffer, " [0x%08x]", bits);
            text += buffer;
        }
    }
    return text + ")";
}

extern "C" {

void glBegin(GLenum mode)
{
    record("glBegin", {(double)mode});
    // The block starts at the current vertex count: after a first block of 4 vertices, the next
    // has firstVertex 4.
    state().blocks.push_back({mode, (int)state().vertices.size(), 0});
    state().inBlock = true;
}

void glEnd()
{
    record("glEnd", {});
    state().inBlock = false;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    record("glVertex3f", {x, y, z});
    // Fixed here, so later matrix calls don't move a recorded vertex. The projection matrix plays
    // no part.
    auto p = transformPoint(state().modelview.back(), x, y, z);
    // Is -1 when no block has been recorded since the last clear or reset.
    int block = (int)state().blocks.size() - 1;
    state().vertices.push_back({x, y, z, state().s, state().t, p[0], p[1], p[2], block});
    if (block >= 0)
        state().blocks.back().vertexCount++;
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    record("glTexCoord2f", {s, t});
    state().s = s;
    state().t = t;
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    record("glColor3f", {r, g, b});
    state().colour = {r, g, b};
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    record("glTranslatef", {x, y, z});
    Matrix m = identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    multiplyCurrent(m);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    record("glScalef", {x, y, z});
    Matrix m = identity;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    multiplyCurrent(m);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    record("glRotatef", {angle, x, y, z});
    // The axis may have any length but zero, since it is divided by its length.
    double length = std::sqrt((double)x * x + (double)y * y + (double)z * z);
    double ux = x / length, uy = y / length, uz = z / length;
    double radians = angle * 3.14159265358979323846 / 180;
    double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    // Each line is one column. For 90 degrees about z, c is about 0 and s is 1, so the first
    // column is (0, 1, 0): the x axis lands on y, up to rounding.
    Matrix m = {ux * ux * k + c,      uy * ux * k + uz * s, ux * uz * k - uy * s, 0,
                ux * uy * k - uz * s, uy * uy * k + c,      uy * uz * k + ux * s, 0,
                ux * uz * k + uy * s, uy * uz * k - ux * s, uz * uz * k + c,      0,
                0, 0, 0, 1};
    multiplyCurrent(m);
}

void glPushMatrix()
{
    record("glPushMatrix", {});
    currentStack().push_back(currentStack().back());
}

void glPopMatrix()
{
    record("glPopMatrix", {});
    // A pop at depth one is recorded but leaves the matrix in place.
    if (currentStack().size() > 1)
        currentStack().pop_back();
}

void glMatrixMode(GLenum mode)
{
    record("glMatrixMode", {(double)mode});
    state().matrixMode = mode;
}

void glLoadIdentity()
{
    record("glLoadIdentity", {});
    currentStack().back() = identity;
}

void glEnable(GLenum capability)
{
    record("glEnable", {(double)capability});
    state().enabled[capability] = true;
}

void glDisable(GLenum capability)
{
    record("glDisable", {(double)capability});
    state().enabled[capability] = false;
}

void glClear(GLbitfield mask) { record("glClear", {(double)mask}); }

void glPolygonMode(GLenum face, GLenum mode)
{
    record("glPolygonMode", {(double)face, (double)mode});
    state().polygonMode = mode;
}

void glFlush() { record("glFlush", {}); }

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("glViewport", {(double)x, (double)y, (double)width, (double)height});
}

void glGenTextures(GLsizei n, GLuint* names)
{
    record("glGenTextures", {(double)n});
    // Names are not reused after glDeleteTextures; only resetRecording starts them again at 1.
    for (GLsizei i = 0; i < n; i++)
        names[i] = state().nextTexture++;
}

void glDeleteTextures(GLsizei n, const GLuint* names)
{
    // Records one call per name, so each deleted texture can be looked up by itself; n = 0 records
    // nothing.
    for (GLsizei i = 0; i < n; i++)
        record("glDeleteTextures", {(double)names[i]});
}

void glBindTexture(GLenum target, GLuint texture)
{
    record("glBindTexture", {(double)target, (double)texture});
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    record("glTexParameteri", {(double)target, (double)name, (double)value});
}

void glPixelStorei(GLenum name, GLint value)
{
    record("glPixelStorei", {(double)name, (double)value});
    if (name == GL_UNPACK_ALIGNMENT)
        state().unpackAlignment = value;
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    // Only recorded: the projection stack keeps its matrix.
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                        GLenum format, GLenum type, const void*)
{
    // The last argument is not the caller's but the unpack alignment in force, so a test can see
    // how the rows would be read. The pixels themselves are neither read nor recorded.
    record("gluBuild2DMipmaps", {(double)target, (double)components, (double)width, (double)height,
                                 (double)format, (double)type, (double)state().unpackAlignment});
    // Zero is GLU's success value.
    return 0;
}

void glutSwapBuffers() { record("glutSwapBuffers", {}); }

} // extern "C"
