// Shoulder joints, arms and hands: the joint's points at rest and raised, the
// texture coordinates of its quads and fan (some inherited), and both hands.
#include <cmath>

#include "figure.h"
#include "stream_support.h"

namespace {

const double digits = 6e-7;
// Vertex offsets within drawShoulderJoint: strip (66), quads (12), fan (19).
const int jointQuads = 66, jointFan = 78;
// Within drawArm: upper arm (66), forearm (66), hand sides (10), hand bottom (4).
const int handSides = 132, handBottom = 142;

// Texture s round the joint's rim, 0.96 + 0.04 cos(2 k pi / 32) worked out
// with pi to five decimals, at the ring points k = 0 to 8 and 24 to 32 that
// the cap fan runs through. k = 24 falls a hair short of 0.96.
const double rimS[18] = {
    1, 0.999231413, 0.9969551864, 0.993258796, 0.988284290, 0.982222837, 0.975307374, 0.967803658, 0.960000053,
    0.959999841, 0.967803450, 0.975307178, 0.982222660, 0.988284140, 0.993258678, 0.996955105, 0.999231371, 1,
};
const double s24 = rimS[9];

const char* sideName(Side side) { return side == Side::left ? "left" : "right"; }

struct JointPoints { Side side; WorkedVertex O8, I8, O24, I24, TF, TB, WF, WB, M; };

TEST(ShoulderJoint, PointsAtRest)
{
    const JointPoints table[] = {
        {Side::left, {0, 0, -0.5, 1.25, 14.4}, {0, 0, -0.5, 1.2, 15}, {0, 0, -0.5, 0.25, 14.4}, {0, 0, -0.5, 0.3, 15},
         {0, 0, 0.4, 1.35, 15}, {0, 0, 0.4, 0.15, 15}, {0, 0, 0.4, 1.5, 14.4}, {0, 0, 0.4, 0, 14.4}, {0, 0, -0.5, 0.75, 15}},
        {Side::right, {0, 0, 5, 1.25, 14.4}, {0, 0, 5, 1.2, 15}, {0, 0, 5, 0.25, 14.4}, {0, 0, 5, 0.3, 15},
         {0, 0, 4.1, 1.35, 15}, {0, 0, 4.1, 0.15, 15}, {0, 0, 4.1, 1.5, 14.4}, {0, 0, 4.1, 0, 14.4}, {0, 0, 5, 0.75, 15}},
    };
    for (const JointPoints& p : table) {
        SCOPED_TRACE(sideName(p.side));
        record([&p] { drawShoulderJoint(p.side); });
        const auto& v = recordedVertices();
        auto expectPoint = [&](const char* name, int index, const WorkedVertex& w, double tolerance) {
            SCOPED_TRACE(name);
            EXPECT_NEAR(v[index].x, w.x, tolerance);
            EXPECT_NEAR(v[index].y, w.y, digits);
            EXPECT_NEAR(v[index].z, w.z, digits);
        };
        // The ring points at k = 8 and 24 sit a few millionths off X (PI has five decimals).
        expectPoint("O(8)", 16, p.O8, 5e-6);
        expectPoint("I(8)", 17, p.I8, 5e-6);
        expectPoint("O(24)", 48, p.O24, 5e-6);
        expectPoint("I(24)", 49, p.I24, 5e-6);
        const int left = p.side == Side::left;
        // TF, TB, WF, WB as the quads list them on each side
        expectPoint("TF", jointQuads + 2, p.TF, digits);
        expectPoint("WF", jointQuads + 3, p.WF, digits);
        expectPoint("TB", jointQuads + 4, p.TB, digits);
        expectPoint("WB", jointQuads + (left ? 11 : 10), p.WB, digits);
        expectPoint("M", jointFan, p.M, digits);
    }
}

TEST(ShoulderJoint, OuterRingFollowsTheArm)
{
    // At 90 degrees the left O(8) is where the pivot puts the upper arm's front top point.
    recordWith({0, 0, 90, 0}, [] { drawShoulderJoint(Side::left); });
    EXPECT_NEAR(recordedVertices()[16].y, 0.75, 1e-6);
    EXPECT_NEAR(recordedVertices()[16].z, 14.9, 1e-6);

    // At any angle every outer ring point lies on the arm's turned top ring,
    // to within the difference between PI and the rotation's exact pi.
    for (float angle : {0.0f, 37.5f, 90.0f, 144.9f, 180.0f}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        recordWith({0, 0, 0, angle}, [] { drawShoulderJoint(Side::right); drawArm(Side::right); });
        const auto& v = recordedVertices();
        const int upperArm = 97;   // after the joint's 66 + 12 + 19
        for (int k = 0; k < 32; k++) {
            const RecordedVertex& joint = v[2 * k];
            const RecordedVertex& armTop = v[upperArm + 2 * k + 1];
            EXPECT_NEAR(joint.fx, armTop.fx, 1e-5) << "k " << k;
            EXPECT_NEAR(joint.fy, armTop.fy, 1e-5) << "k " << k;
            EXPECT_NEAR(joint.fz, armTop.fz, 1e-5) << "k " << k;
        }
    }
}

TEST(ShoulderJoint, QuadTextureCoordinatesIncludingTheInheritedOnes)
{
    recordWith({0, 0, 0, 0}, [] { drawShoulderJoint(Side::left); });
    const double left[12][2] = {{0.92, 0.25}, {0.96, 0.3}, {0.92, 0.25}, {0.96, 0.3}, {0.92, 0.25}, {0.96, 0.25},
                                {0.96, 0.25}, {0.96, 0.25},   // vertices 7 and 8 inherit
                                {0.92, 0.25}, {0.96, 0.25}, {0.96, 0.3}, {0.92, 0.3}};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(recordedVertices()[jointQuads + i].s, (float)left[i][0]) << "left quad vertex " << i + 1;
        EXPECT_EQ(recordedVertices()[jointQuads + i].t, (float)left[i][1]) << "left quad vertex " << i + 1;
    }
    EXPECT_EQ(callsNamed("glTexCoord2f").size(), 66u + 10 + 18);   // strip, quads less the two inherited, fan rim
    // The fan centre takes what the quads left: (0.92, 0.3) on the left.
    EXPECT_EQ(recordedVertices()[jointFan].s, 0.92f);
    EXPECT_EQ(recordedVertices()[jointFan].t, 0.3f);

    recordWith({0, 0, 0, 0}, [] { drawShoulderJoint(Side::right); });
    const double right[12][2] = {{0.96, 0.2}, {0.96, 0.25}, {1, 0.25}, {1, 0.2}, {0.96, 0.2}, {0.96, 0.25},
                                 {1, 0.25}, {1, 0.2}, {s24, 0.3}, {s24, 0.3}, {s24, 0.25}, {s24, 0.25}};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(recordedVertices()[jointQuads + i].s, (float)right[i][0]) << "right quad vertex " << i + 1;
        EXPECT_EQ(recordedVertices()[jointQuads + i].t, (float)right[i][1]) << "right quad vertex " << i + 1;
    }
    EXPECT_EQ(recordedVertices()[jointFan].s, (float)s24);
    EXPECT_EQ(recordedVertices()[jointFan].t, 0.25f);
}

TEST(ShoulderJoint, FanRunsFrontHalfThenBackHalfOfTheInnerRing)
{
    for (Side side : {Side::left, Side::right}) {
        SCOPED_TRACE(sideName(side));
        record([side] { drawShoulderJoint(side); });
        const auto& v = recordedVertices();
        float firstRunT = side == Side::left ? 0.25f : 0.3f;
        for (int n = 0; n < 18; n++) {
            const RecordedVertex& rim = v[jointFan + 1 + n];
            int k = n < 9 ? n : 24 + (n - 9);
            EXPECT_EQ(rim.t, n < 9 ? firstRunT : 0.25f) << "rim point " << n;
            EXPECT_EQ(rim.s, (float)rimS[n]) << "rim point " << n;
            EXPECT_EQ(rim.z, 15.0f);
            if (k < 32) {
                // the rim reuses the inner ring points of the strip
                EXPECT_EQ(rim.x, v[2 * k + 1].x) << "k " << k;
                EXPECT_EQ(rim.y, v[2 * k + 1].y) << "k " << k;
            }
        }
        // I(32) closes the rim near I(0), on the side away from the chest.
        EXPECT_NEAR(v[jointFan + 18].x, v[1].x, 1e-5);
        EXPECT_EQ(v[1].x, side == Side::left ? -0.95f : 5.45f);
    }
}

struct HandCase { Side side; double sides[10][5]; double bottom[4][5]; };

TEST(Hands, MatchTheirTables)
{
    const HandCase table[] = {
        {Side::left,
         {{0.45, 0, -1.2, 0.05, 7.6}, {0.45, 0.41, -1.2, 0.05, 9}, {0.55, 0, -1.2, 1.45, 7.6}, {0.55, 0.41, -1.2, 1.45, 9},
          {0.55, 0.41, 0.2, 1.45, 7.6}, {0.55, 0, 0.2, 1.45, 9}, {0.45, 0.41, 0.2, 0.05, 7.6}, {0.45, 0, 0.2, 0.05, 9},
          {0.45, 0.41, -1.2, 0.05, 7.6}, {0.45, 0, -1.2, 0.05, 9}},
         {{0.45, 0, -1.2, 0.05, 7.6}, {0.65, 0, -1.2, 1.45, 7.6}, {0.65, 0, 0.2, 1.45, 7.6}, {0.45, 0, 0.2, 0.05, 7.6}}},
        {Side::right,
         {{0.45, 0.41, 4.3, 0.05, 7.6}, {0.45, 0, 4.3, 0.05, 9}, {0.55, 0.41, 4.3, 1.45, 7.6}, {0.55, 0, 4.3, 1.45, 9},
          {0.55, 0.41, 5.7, 1.45, 7.6}, {0.55, 0, 5.7, 1.45, 9}, {0.45, 0.41, 5.7, 0.05, 7.6}, {0.45, 0, 5.7, 0.05, 9},
          {0.45, 0.41, 4.3, 0.05, 7.6}, {0.45, 0, 4.3, 0.05, 9}},
         {{0.45, 0.41, 4.3, 0.05, 7.6}, {0.55, 0.41, 4.3, 1.45, 7.6}, {0.55, 0.41, 5.7, 1.45, 7.6}, {0.45, 0.41, 5.7, 0.05, 7.6}}},
    };
    for (const HandCase& c : table) {
        SCOPED_TRACE(sideName(c.side));
        record([&c] { drawArm(c.side); });
        for (int i = 0; i < 10; i++) {
            const double* w = c.sides[i];
            expectVertex(handSides + i, {w[0], w[1], w[2], w[3], w[4]}, digits);
        }
        for (int i = 0; i < 4; i++) {
            const double* w = c.bottom[i];
            expectVertex(handBottom + i, {w[0], w[1], w[2], w[3], w[4]}, digits);
        }
        EXPECT_EQ(callsNamed("glTexCoord2f").size(), 66u + 66 + 14);   // every hand vertex has its own
    }
}

TEST(Arms, RaisedStraightUpThePalmIsAboveTheHead)
{
    recordWith({0, 0, 180, 0}, [] { drawArm(Side::left); });
    for (int i = handBottom; i < handBottom + 4; i++) {
        EXPECT_NEAR(recordedVertices()[i].fz, 2 * 14.4 - 7.6, 1e-4) << "vertex " << i;
        // y mirrored about the shoulder centre y = 0.75
        EXPECT_NEAR(recordedVertices()[i].fy, 1.5 - recordedVertices()[i].y, 1e-4) << "vertex " << i;
    }
}

} // namespace
