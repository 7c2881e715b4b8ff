// The legs and the ring strip they are made of: worked vertices, the pivots
// at the hip and knee, the foot, and the texture coordinate the foot carries.
#include "figure.h"
#include "ring_strip.h"
#include "stream_support.h"

namespace {

const int pairsPerTube = 33;
const int firstShinVertex = 2 * pairsPerTube;
const int firstFootVertex = 4 * pairsPerTube;

TEST(RingStrip, LeftThighMatchesTheWorkedPairs)
{
    record([] { drawLeg(Side::left); });
    expectVertex(0, {0.1165, 0.56, 1.4, 0.6, 4.8}, 0);
    expectVertex(1, {0.1165, 0.6, 1.65, 0.8, 8.5}, 0);
    expectVertex(62, {0.1164327, 0.56, 1.386549, 0.4634333, 4.8}, 6e-7);
    expectVertex(63, {0.1164327, 0.6, 1.6355882, 0.6536785, 8.5}, 6e-7);
    // The closing pair is written out at angle 0, so it repeats the first exactly.
    expectVertex(64, {0.1165, 0.56, 1.4, 0.6, 4.8}, 0);
    expectVertex(65, {0.1165, 0.6, 1.65, 0.8, 8.5}, 0);
}

TEST(RingStrip, QuarterTurnFallsShortOfARightAngleBecausePiHasFiveDecimals)
{
    record([] { drawRingStrip(circle(0, 0, 1, 0), circle(0, 0, 1, 1), {0, 0, 0, 1, 0, 0}); });
    const RecordedVertex& v = recordedVertices()[16];   // ring A, i = 8
    EXPECT_GT(v.x, 1.0e-6);
    EXPECT_LT(v.x, 1.6e-6);
    EXPECT_EQ(v.y, 1.0f);
}

TEST(RingStrip, FlatTubeIsStillEmittedInFull)
{
    record([] { drawRingStrip({0, 0, 1, 2, 3}, {0, 0, 2, 1, 3}, {0.5, 0.1, 0, 1, 0.6f, 0.6f}); });
    ASSERT_EQ(recordedBlocks().size(), 1u);
    EXPECT_EQ(recordedBlocks()[0].mode, (GLenum)GL_QUAD_STRIP);
    EXPECT_EQ(recordedBlocks()[0].vertexCount, 66);
    // Elliptic rings: x follows rx and y follows ry.
    EXPECT_EQ(recordedVertices()[16].y, 2.0f);
    EXPECT_EQ(recordedVertices()[17].y, 1.0f);
}

TEST(Legs, PivotCallsTurnAboutTheHipAndKneeAxes)
{
    record([] { leftLegAngle = 30; drawLeg(Side::left); });
    auto translations = callsNamed("glTranslatef");
    auto rotations = callsNamed("glRotatef");
    ASSERT_EQ(translations.size(), 4u);
    ASSERT_EQ(rotations.size(), 2u);
    const std::vector<std::vector<float>> expectedTranslations = {
        {0, 0, 8.5}, {0, 0, -8.5}, {0, 1, 4.8f}, {0, -1, -4.8f}};
    for (size_t i = 0; i < translations.size(); i++)
        for (int k = 0; k < 3; k++)
            EXPECT_TRUE(exactly(describe(translations[i]).c_str(), translations[i].args[k], expectedTranslations[i][k]));
    EXPECT_TRUE(exactly("hip angle", rotations[0].args[0], 30));
    EXPECT_TRUE(exactly("knee angle", rotations[1].args[0], -30));
}

// Where the hip rotation carries points: about the axis y = 0, z = 8.5.
struct Landing { double y, z; };
Landing turnAboutHip(double y, double z, double degrees)
{
    double a = degrees * M_PI / 180, dz = z - 8.5;
    return {y * std::cos(a) - dz * std::sin(a), 8.5 + y * std::sin(a) + dz * std::cos(a)};
}

struct SwingCase { float angle; double shiftY, shiftZ; };

class LegSwing : public ::testing::TestWithParam<SwingCase> {};

TEST_P(LegSwing, ThighTurnsAtTheHipWhileShinAndFootOnlyShift)
{
    const SwingCase c = GetParam();
    recordWith({c.angle, 0, 0, 0}, [] { drawLeg(Side::left); });
    const auto& v = recordedVertices();

    // The thigh's closing knee point (1.4, 0.6, 4.8) turns about the hip axis.
    Landing knee = turnAboutHip(0.6, 4.8, c.angle);
    EXPECT_NEAR(v[firstShinVertex - 2].fx, 1.4, 1e-6);
    EXPECT_NEAR(v[firstShinVertex - 2].fy, knee.y, 1e-5);
    EXPECT_NEAR(v[firstShinVertex - 2].fz, knee.z, 1e-5);

    // Shin and foot keep their orientation and move by the worked shift.
    for (int i = firstShinVertex; i < (int)v.size(); i++) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(v[i].fx, v[i].x, 1e-5);
        EXPECT_NEAR(v[i].fy - v[i].y, c.shiftY, 5e-3);
        EXPECT_NEAR(v[i].fz - v[i].z, c.shiftZ, 5e-3);
    }
}

// Shift of the shin: the displacement the hip rotation gives the knee axis
// point (y = 1, z = 4.8), about (0, 1.72, 1.00) at 30 and (0, 2.70, 2.72) at 60.
INSTANTIATE_TEST_SUITE_P(Angles, LegSwing, ::testing::Values(
    SwingCase{0, 0, 0},
    SwingCase{30, 1.7160, 0.9957},
    SwingCase{60, 2.7043, 2.7160}));

TEST(Legs, KneeRingsCoincideAtRestAndPartWhenSwung)
{
    recordWith({0, 0, 0, 0}, [] { drawLeg(Side::left); });
    auto atRest = recordedVertices();
    for (int i = 0; i < pairsPerTube; i++) {
        // thigh ring A (knee) is vertex 2i; shin ring B (knee) is vertex 66 + 2i + 1
        EXPECT_TRUE(sameBits(atRest[2 * i].fy, atRest[firstShinVertex + 2 * i + 1].fy)) << "pair " << i;
        EXPECT_TRUE(sameBits(atRest[2 * i].fz, atRest[firstShinVertex + 2 * i + 1].fz)) << "pair " << i;
    }
    recordWith({30, 0, 0, 0}, [] { drawLeg(Side::left); });
    const auto& swung = recordedVertices();
    // At 30 degrees the thigh's knee point is near (2.37, 5.60), the shin's near (2.32, 5.80).
    EXPECT_NEAR(swung[64].fy, 2.37, 0.005);
    EXPECT_NEAR(swung[64].fz, 5.60, 0.005);
    EXPECT_NEAR(swung[firstShinVertex + 65].fy, 2.32, 0.005);
    EXPECT_NEAR(swung[firstShinVertex + 65].fz, 5.80, 0.005);
}

TEST(Feet, SoleLiesLevelAtEveryAngle)
{
    for (float angle : {0.0f, 20.0f, 45.0f, 60.0f}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        recordWith({0, angle, 0, 0}, [] { drawLeg(Side::right); });
        const auto& v = recordedVertices();
        double soleZ = std::nan("");
        for (int i = firstFootVertex; i < (int)v.size(); i++)
            if (v[i].z == 0) {
                if (std::isnan(soleZ))
                    soleZ = v[i].fz;
                EXPECT_NEAR(v[i].fz, soleZ, 1e-5);
            }
        double a = angle * M_PI / 180;
        EXPECT_NEAR(soleZ, std::sin(a) + 3.7 * (1 - std::cos(a)), 1e-5);
    }
    // "the right sole then lies level at about z = 0.57" at 20 degrees
    recordWith({0, 20, 0, 0}, [] { drawLeg(Side::right); });
    EXPECT_NEAR(recordedVertices()[firstFootVertex + 2].fz, 0.57, 0.005);
}

struct FootCase {
    Side side;
    int quad;                         // 1-based, in emission order
    WorkedVertex corners[4];
};

class FootQuads : public ::testing::TestWithParam<FootCase> {};

TEST_P(FootQuads, MatchTheWorkedCorners)
{
    const FootCase c = GetParam();
    record([&c] { drawFoot(c.side); });
    for (int k = 0; k < 4; k++)
        expectVertex((c.quad - 1) * 4 + k, c.corners[k], 6e-7);
}

INSTANTIATE_TEST_SUITE_P(Worked, FootQuads, ::testing::Values(
    // left toe widens to +x: its +x side runs out to 1.2
    FootCase{Side::left, 5, {{0.95, 0.4, 1.02, 1.1, 1}, {0.95, 0.4, 1.02, 1.1, 0},
                             {0.95, 0.4, 1.2, 3.1, 0}, {0.95, 0.4, 1.2, 3.1, 0.3333333}}},
    // right toe widens to -x: its -x side runs out to 3.3
    FootCase{Side::right, 6, {{0.95, 0.4, 3.48, 1.1, 1}, {0.95, 0.4, 3.48, 1.1, 0},
                              {0.95, 0.4, 3.3, 3.1, 0}, {0.95, 0.4, 3.3, 3.1, 0.3333333}}},
    // back of the heel, at the heel y = -0.1
    FootCase{Side::left, 3, {{0.95, 0.4, 0.18, -0.1, 1}, {0.95, 0.4, 1.02, -0.1, 1},
                             {0.95, 0.4, 1.02, -0.1, 0}, {0.95, 0.4, 0.18, -0.1, 0}}},
    // sole of the toe: tip corners first, then back to the instep
    FootCase{Side::right, 9, {{0.95, 0.4, 3.3, 3.1, 0}, {0.95, 0.4, 4.32, 3.1, 0},
                              {0.95, 0.4, 4.32, 1.1, 0}, {0.95, 0.4, 3.48, 1.1, 0}}}));

TEST(Feet, SetTheirOneTextureCoordinateWhateverWasCurrent)
{
    record([] {
        glTexCoord2f(0.25f, 0.75f);   // something else left current
        drawFoot(Side::left);
    });
    auto texCoords = callsNamed("glTexCoord2f");
    ASSERT_EQ(texCoords.size(), 2u);   // the one above, then exactly one for the foot
    EXPECT_EQ(recordedCalls()[1].name, "glBegin");
    EXPECT_EQ(recordedCalls()[2].name, "glTexCoord2f");
    for (const RecordedVertex& v : recordedVertices()) {
        EXPECT_EQ(v.s, 0.95f);
        EXPECT_EQ(v.t, 0.4f);
    }
}

} // namespace
