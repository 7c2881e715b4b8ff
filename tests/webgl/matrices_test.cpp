// The matrix stacks against matrices worked out by hand, column-major as GL
// prints them: each column is where one axis (or the origin) goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "matrices.h"

namespace {

using Matrix = std::array<float, 16>;

const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void expectMatrix(const float* got, const Matrix& expected)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(got[i], expected[i], 1e-6) << "column " << i / 4 << ", row " << i % 4;
}

struct MatrixCase {
    const char* name;
    std::function<void()> calls;
    Matrix expected;
};

const float root3 = 1.7320508f;          // cot 30 degrees
const float halfRoot3 = 0.8660254f;      // cos 30 degrees

const MatrixCase matrixCases[] = {
    {"translate", [] { translate(1, 2, 3); }, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
    {"translate, then scale", [] { translate(1, 2, 3); scale(2, 3, 4); },
     {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}},
    {"scale, then translate: the translation is scaled", [] { scale(2, 3, 4); translate(1, 1, 1); },
     {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 3, 4, 1}},
    {"90 about z: x to y", [] { rotate(90, 0, 0, 1); }, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"90 about x: y to z", [] { rotate(90, 1, 0, 0); }, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
    {"90 about y: z to x", [] { rotate(90, 0, 1, 0); }, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"-90 about z: x to -y", [] { rotate(-90, 0, 0, 1); }, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"120 about a long diagonal: x to y to z", [] { rotate(120, 2, 2, 2); },
     {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"30 about z", [] { rotate(30, 0, 0, 1); },
     {halfRoot3, 0.5f, 0, 0, -0.5f, halfRoot3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"rotate, then translate: the translation is turned", [] { rotate(90, 0, 0, 1); translate(1, 0, 0); },
     {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
    {"perspective 60, aspect 2, 1 to 30", [] { perspective(60, 2, 1, 30); },
     {halfRoot3, 0, 0, 0, 0, root3, 0, 0, 0, 0, -31.0f / 29, -1, 0, 0, -60.0f / 29, 0}},
    {"perspective 90, aspect 1, 1 to 3", [] { perspective(90, 1, 1, 3); },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
    {"zero aspect leaves the matrix", [] { perspective(60, 0, 1, 30); }, identity},
};

TEST(Matrices, CallsGiveTheWorkedMatrices)
{
    for (const MatrixCase& c : matrixCases) {
        SCOPED_TRACE(c.name);
        resetMatrices();
        c.calls();
        expectMatrix(currentMatrix(modelviewMatrix), c.expected);
    }
}

TEST(Matrices, PopRestoresThePushedMatrix)
{
    resetMatrices();
    translate(1, 0, 0);
    pushMatrix();
        rotate(90, 0, 0, 1);
        scale(5, 5, 5);
    popMatrix();
    expectMatrix(currentMatrix(modelviewMatrix), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
}

// GL ignores a push onto a full stack and a pop from an empty one; either
// way the stack stays usable and the bottom matrix is kept.
TEST(Matrices, TooManyPushesAndPopsAreIgnored)
{
    resetMatrices();
    translate(1, 0, 0);
    for (int i = 0; i < 40; i++) {
        pushMatrix();
        translate(1, 0, 0);
    }
    for (int i = 0; i < 50; i++)
        popMatrix();
    expectMatrix(currentMatrix(modelviewMatrix), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
}

// Projection and modelview are separate stacks; a vertex goes through the
// modelview first. Eye (1, 1, -2) under the 90-degree frustum from 1 to 3:
// clip (1, 1, 1, 2), halfway into the depth range.
TEST(Matrices, VerticesGoThroughModelviewThenProjection)
{
    resetMatrices();
    matrixMode(projectionMatrix);
    perspective(90, 1, 1, 3);
    matrixMode(modelviewMatrix);
    translate(0, 0, -2);

    float clip[4];
    transformToClip(1, 1, 0, clip);
    EXPECT_FLOAT_EQ(clip[0], 1);
    EXPECT_FLOAT_EQ(clip[1], 1);
    EXPECT_FLOAT_EQ(clip[2], 1);
    EXPECT_FLOAT_EQ(clip[3], 2);
    expectMatrix(currentMatrix(projectionMatrix), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});
}

// Every change reaches the next vertex, pops included; and what one frame
// leaves in force is what the next frame's first vertex is drawn in.
TEST(Matrices, EveryChangeReachesTheNextVertex)
{
    resetMatrices();
    float before[4], inside[4], after[4];
    transformToClip(1, 0, 0, before);
    pushMatrix();
        translate(0, 5, 0);
        transformToClip(1, 0, 0, inside);
    popMatrix();
    transformToClip(1, 0, 0, after);
    EXPECT_EQ(before[1], 0);
    EXPECT_EQ(inside[1], 5);
    EXPECT_EQ(after[1], 0);

    scale(0.2f, 0.2f, 0.2f);      // left in force at the end of a frame
    matrixMode(projectionMatrix);  // a reshape in between
    loadIdentity();
    matrixMode(modelviewMatrix);
    transformToClip(10, 0, 0, after);
    EXPECT_FLOAT_EQ(after[0], 2);
}

} // namespace
