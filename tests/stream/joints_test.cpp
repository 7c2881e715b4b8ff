// Which blocks of the figure each joint angle moves, and which it must leave
// bit-identical: a leg angle moves only its own leg, an arm angle only its own
// shoulder joint (outer ring, quad vertices 1 and 9) and arm.
#include <set>

#include "figure.h"
#include "figure_blocks.h"
#include "stream_support.h"

namespace {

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
    ASSERT_EQ(restBlocks.size(), (size_t)figureBlockCount);

    recordWith(c.angles, drawFigure);
    ASSERT_EQ(recordedBlocks().size(), (size_t)figureBlockCount);
    for (int b = 0; b < figureBlockCount; b++) {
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

} // namespace
