// Shared by the stream tests: run one unit against the recording GL from a
// clean start, and compare what it emitted with worked numbers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dimensions.h"
#include "recording_gl.h"

struct Angles { float leftLeg, rightLeg, leftArm, rightArm; };

// Records fn() with the derived dimensions computed, the given joint angles
// and a clean GL (identity modelview, so positions are in the figure frame).
inline void recordWith(const Angles& angles, const std::function<void()>& fn)
{
    computeDerivedDimensions();
    leftLegAngle = angles.leftLeg;
    rightLegAngle = angles.rightLeg;
    leftArmAngle = angles.leftArm;
    rightArmAngle = angles.rightArm;
    resetRecording();
    fn();
}

inline void record(const std::function<void()>& fn)
{
    recordWith({0, 0, 0, 0}, fn);
}

// The calls with the given name, in order.
inline std::vector<GlCall> callsNamed(const std::string& name)
{
    std::vector<GlCall> found;
    for (const GlCall& call : recordedCalls())
        if (call.name == name)
            found.push_back(call);
    return found;
}

// A worked number printed with a few significant digits: the emitted float
// must be the nearest float to it, or within half a unit of its last digit.
// (Not called "near": windows.h defines that word away.)
inline ::testing::AssertionResult nearWorked(const char* what, double actual, double expected, double halfUnit)
{
    if (std::fabs(actual - expected) <= halfUnit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": expected " << expected << " +/- " << halfUnit
                                         << ", got " << std::to_string(actual);
}

// Exact float comparison of an emitted value with a literal.
inline ::testing::AssertionResult exactly(const char* what, double actual, float expected)
{
    if (sameBits(actual, expected))
        return ::testing::AssertionSuccess();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s: expected %.9g, got %.9g", what, (double)expected, actual);
    return ::testing::AssertionFailure() << buffer;
}

struct WorkedVertex {
    double s, t;       // texture coordinate current at the vertex
    double x, y, z;    // as emitted
};

// Checks vertex `index` of the record against a worked vertex given to
// `halfUnit` (use 0 for values that must be the nearest float exactly).
inline void expectVertex(int index, const WorkedVertex& w, double halfUnit)
{
    SCOPED_TRACE("vertex " + std::to_string(index));
    ASSERT_LT(index, (int)recordedVertices().size());
    const RecordedVertex& v = recordedVertices()[index];
    if (halfUnit == 0) {
        EXPECT_TRUE(exactly("s", v.s, (float)w.s));
        EXPECT_TRUE(exactly("t", v.t, (float)w.t));
        EXPECT_TRUE(exactly("x", v.x, (float)w.x));
        EXPECT_TRUE(exactly("y", v.y, (float)w.y));
        EXPECT_TRUE(exactly("z", v.z, (float)w.z));
    } else {
        EXPECT_TRUE(nearWorked("s", v.s, w.s, halfUnit));
        EXPECT_TRUE(nearWorked("t", v.t, w.t, halfUnit));
        EXPECT_TRUE(nearWorked("x", v.x, w.x, halfUnit));
        EXPECT_TRUE(nearWorked("y", v.y, w.y, halfUnit));
        EXPECT_TRUE(nearWorked("z", v.z, w.z, halfUnit));
    }
}
