// Which blocks of the figure each joint angle moves, and which it must leave
// bit-identical: a leg angle moves only its own leg, an arm angle only its own
// shoulder joint (outer ring, quad vertices 1 and 9) and arm.
#include <cstdio>
#include <cstring>
#include <set>

#include "figure.h"
#include "stream_support.h"

namespace {

// Block indices of the figure, in drawing order.
enum {
    leftThigh, leftShin, leftFoot, rightThigh, rightShin, rightFoot,
    torsoFirst = 6, hipsFirst = 11,
    leftJointStrip = 15, leftJointQuads, leftJointFan, leftArmFirst, leftArmLast = 21,
    rightJointStrip = 22, rightJointQuads, rightJointFan, rightArmFirst, rightArmLast = 28,
    neck = 29, headFirst = 30, blockCount = 94
};

bool sameVertex(const RecordedVertex& a, const RecordedVertex& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.s, b.s) &&
           sameBits(a.t, b.t) && sameBits(a.fx, b.fx) && sameBits(a.fy, b.fy) && sameBits(a.fz, b.fz);
}

struct AngleCase {
    const char* name;
    Angles angles;
    std::set<int> movedBlocks;
    std::set<int> movedJointQuadVertices;   // 1-based, within the moved side's quads
};

std::set<int> blocks(int from, int to)
{
    std::set<int> s;
    for (int b = from; b <= to; b++)
        s.insert(b);
    return s;
}

class JointAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(JointAngles, MoveOnlyTheirOwnParts)
{
    const AngleCase c = GetParam();
    recordWith({0, 0, 0, 0}, drawFigure);
    std::vector<RecordedVertex> rest = recordedVertices();
    std::vector<RecordedBlock> restBlocks = recordedBlocks();
    ASSERT_EQ(restBlocks.size(), (size_t)blockCount);

    recordWith(c.angles, drawFigure);
    ASSERT_EQ(recordedBlocks().size(), (size_t)blockCount);
    for (int b = 0; b < blockCount; b++) {
        const RecordedBlock& block = recordedBlocks()[b];
        ASSERT_EQ(block.vertexCount, restBlocks[b].vertexCount) << "block " << b;
        std::set<int> movedVertices;
        for (int i = 0; i < block.vertexCount; i++)
            if (!sameVertex(recordedVertices()[block.firstVertex + i], rest[block.firstVertex + i]))
                movedVertices.insert(i + 1);
        bool expectMoved = c.movedBlocks.count(b) > 0;
        EXPECT_EQ(!movedVertices.empty(), expectMoved) << "block " << b;
        if ((b == leftJointQuads || b == rightJointQuads) && expectMoved) {
            EXPECT_EQ(movedVertices, c.movedJointQuadVertices) << "shoulder quads, block " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JointAngles, ::testing::Values(
    AngleCase{"leftLeg", {25, 0, 0, 0}, blocks(leftThigh, leftFoot), {}},
    AngleCase{"rightLeg", {0, 20, 0, 0}, blocks(rightThigh, rightFoot), {}},
    AngleCase{"leftArm", {0, 0, 40, 0},
              [] { auto s = blocks(leftArmFirst, leftArmLast); s.insert(leftJointStrip); s.insert(leftJointQuads); return s; }(),
              {1, 9}},
    AngleCase{"rightArm", {0, 0, 0, 150},
              [] { auto s = blocks(rightArmFirst, rightArmLast); s.insert(rightJointStrip); s.insert(rightJointQuads); return s; }(),
              {1, 10}}),   // the right quads list O(24) tenth
    [](const auto& info) { return std::string(info.param.name); });

// A hash of every call and argument bit of one frame's figure at a few poses.
// It pins the stream exactly as it stands: a change of operation order or
// precision anywhere shows here even where a worked number is too coarse to.
uint64_t streamHash()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* p = (const unsigned char*)data;
        for (size_t i = 0; i < size; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const GlCall& call : recordedCalls()) {
        mix(call.name.data(), call.name.size());
        for (double a : call.args)
            mix(&a, sizeof a);
    }
    return h;
}

TEST(FigureStream, IsBitForBitTheSameAsWhenItWasChecked)
{
    struct Pose { Angles angles; uint64_t hash; };
    const Pose poses[] = {
        {{0, 0, 0, 0}, 0x0fe145881bc53d1dull},
        {{30, 0, 0, 0}, 0xd0bb428a5815b9d9ull},
        {{0, 60, 90, 0}, 0x8b559eafd1343c40ull},
        {{17, 43, 180.00099f, 0.3f}, 0x8cacc6df4d6c8c10ull},
    };
    for (const Pose& pose : poses) {
        recordWith(pose.angles, drawFigure);
        char got[32];
        std::snprintf(got, sizeof got, "%016llx", (unsigned long long)streamHash());
        char expected[32];
        std::snprintf(expected, sizeof expected, "%016llx", (unsigned long long)pose.hash);
        EXPECT_STREQ(got, expected) << "pose " << pose.angles.leftLeg << ", " << pose.angles.rightLeg << ", "
                                    << pose.angles.leftArm << ", " << pose.angles.rightArm;
    }
}

} // namespace
