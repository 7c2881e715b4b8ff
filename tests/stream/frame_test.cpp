// The frame routine: the order of its stages with every block's mode and
// vertex count (the one table of them), the state each block is drawn under,
// the pose each frame draws, the floor drawn in the matrix the previous
// frame's marker left, and the marker itself.
#include <GL/glut.h>
#include <algorithm>

#include "animation.h"
#include "figure.h"
#include "frame.h"
#include "keyboard.h"
#include "stream_support.h"

namespace {

// The frame as a list of lines: every call outside glBegin/glEnd as written,
// every glBegin/glEnd block as one line with its mode and vertex count.
std::vector<std::string> outline()
{
    std::vector<std::string> lines;
    int block = 0;
    bool inside = false;
    for (const GlCall& call : recordedCalls()) {
        if (call.name == "glBegin") {
            inside = true;
            const RecordedBlock& b = recordedBlocks()[block++];
            lines.push_back("block " + std::to_string(b.mode) + " x" + std::to_string(b.vertexCount));
        } else if (call.name == "glEnd") {
            inside = false;
        } else if (!inside) {
            lines.push_back(describe(call));
        }
    }
    return lines;
}

// The program's state at start-up, and a GL with nothing drawn yet.
void startState()
{
    viewTilt = 30;
    viewTurn = 0;
    polygonMode = GL_FILL;
    walkState = armState = 0;
    leftLegAngle = rightLegAngle = leftArmAngle = rightArmAngle = 0;
    resetRecording();
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override { startState(); }
};

TEST_F(Frame, RunsItsStagesInOrder)
{
    display();
    std::vector<std::string> expected = {
        "glClear(16640)",                         // colour and depth
        "glPolygonMode(1032, 6914)",              // front and back, GL_FILL
        "glMatrixMode(5888)",                     // GL_MODELVIEW, and no glLoadIdentity before the floor
        "block 7 x80",                            // floor: GL_QUADS
        "glLoadIdentity()",
        "glTranslatef(0, -10, -25)",
        "glRotatef(205, 1, 0, 0)",
        "glRotatef(180, 0, 1, 0)",
        "glRotatef(30, 1, 0, 0)",
        "glRotatef(0, 0, 1, 0)",
        "glPushMatrix()",
        "glRotatef(90, 1, 0, 0)",                 // figure frame
        "glEnable(3553)",                         // GL_TEXTURE_2D
        "glColor3f(1, 1, 1)",
        // left leg
        "glPushMatrix()",
        "glTranslatef(0, 0, 8.5)", "glRotatef(0, 1, 0, 0)", "glTranslatef(0, 0, -8.5)",
        "block 8 x66",
        "glTranslatef(0, 1, 4.80000019)", "glRotatef(-0, 1, 0, 0)", "glTranslatef(0, -1, -4.80000019)",
        "block 8 x66", "block 7 x36",
        "glPopMatrix()",
        // right leg
        "glPushMatrix()",
        "glTranslatef(0, 0, 8.5)", "glRotatef(0, 1, 0, 0)", "glTranslatef(0, 0, -8.5)",
        "block 8 x66",
        "glTranslatef(0, 1, 4.80000019)", "glRotatef(-0, 1, 0, 0)", "glTranslatef(0, -1, -4.80000019)",
        "block 8 x66", "block 7 x36",
        "glPopMatrix()",
        // torso: chest faces, side walls, right and left strips, cap
        "block 7 x12", "block 7 x8", "block 8 x34", "block 8 x34", "block 7 x36",
        // hips
        "glEnable(3553)", "glColor3f(1, 1, 1)",
        "block 7 x8", "block 7 x16", "block 8 x34", "block 8 x34",
        // left shoulder joint: strip, quads, fan; then the left arm
        "block 8 x66", "block 7 x12", "block 6 x19",
        "glPushMatrix()",
        "glTranslatef(0, 0.75, 14.3999996)", "glRotatef(0, 1, 0, 0)", "glTranslatef(0, -0.75, -14.3999996)",
        "block 8 x66", "block 8 x66", "block 8 x10", "block 7 x4",
        "glPopMatrix()",
        // right shoulder joint and arm
        "block 8 x66", "block 7 x12", "block 6 x19",
        "glPushMatrix()",
        "glTranslatef(0, 0.75, 14.3999996)", "glRotatef(0, 1, 0, 0)", "glTranslatef(0, -0.75, -14.3999996)",
        "block 8 x66", "block 8 x66", "block 8 x10", "block 7 x4",
        "glPopMatrix()",
        // neck
        "glEnable(3553)", "glColor3f(1, 1, 1)",
        "block 8 x66",
    };
    // Head: 32 strips a half. Each strip keeps the pairs whose first point lies
    // on its own half, plus the closing pair: 17 + 1 or 16 + 1 pairs.
    struct Strips { int count, vertices; };
    const Strips headHalves[] = {
        {9, 36}, {15, 34}, {8, 36},   // front: j 0 to 8, 9 to 23, 24 to 31
        {8, 34}, {17, 36}, {7, 34},   // back: j 0 to 7, 8 to 24, 25 to 31
    };
    for (const Strips& strips : headHalves)
        for (int j = 0; j < strips.count; j++)
            expected.push_back("block 8 x" + std::to_string(strips.vertices));
    const std::vector<std::string> tail = {
        "glDisable(3553)",
        "glPopMatrix()",                         // back to the camera frame
        "glTranslatef(-4.30000019, 0, 0)",       // marker frame, left in force
        "glScalef(0.200000003, 0.200000003, 0.200000003)",
        "glColor3f(1, 1, 0)",
        "block 5 x6",                            // GL_TRIANGLE_STRIP
        "glFlush()",
        "glutSwapBuffers()",
    };
    expected.insert(expected.end(), tail.begin(), tail.end());
    std::vector<std::string> actual = outline();
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); i++)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i;
    EXPECT_EQ(actual.size(), expected.size());
}

TEST_F(Frame, DrawsEachStageUnderItsOwnState)
{
    display();
    // The figure is white and textured; the floor sets its own colours; the marker is yellow.
    EXPECT_EQ(currentColour(), (std::array<float, 3>{1, 1, 0}));
    EXPECT_FALSE(isEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(currentMatrixMode(), (GLenum)GL_MODELVIEW);
    EXPECT_EQ(modelviewDepth(), 1);
}

TEST_F(Frame, PolygonModeAppliesFromTheNextFrame)
{
    polygonMode = GL_LINE;
    display();
    auto modes = callsNamed("glPolygonMode");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].args[0], GL_FRONT_AND_BACK);
    EXPECT_EQ(modes[0].args[1], GL_LINE);
}

// The first frames after a key: each frame steps the motion once and then
// draws the pose it stepped to, so the first frame after the key already
// shows the first step. The rotation is the n-th glRotatef of the frame: four
// for the camera, one for the figure frame, then hip and knee of each leg and
// the shoulder of each arm.
const int leftHipRotation = 5, leftShoulderRotation = 9, rightShoulderRotation = 10;

struct MotionCase {
    const char* name;
    unsigned char key;
    int rotation;
    std::vector<float> drawnAngles;   // in frames 1, 2, ... after the key
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class FirstFramesAfterAKey : public ::testing::TestWithParam<MotionCase> {};

TEST_P(FirstFramesAfterAKey, DrawTheStepJustTaken)
{
    const MotionCase& c = GetParam();
    startState();
    keyboard(c.key, 0, 0);
    for (size_t frame = 0; frame < c.drawnAngles.size(); frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1) + " after the key");
        clearRecording();
        display();
        auto rotations = callsNamed("glRotatef");
        ASSERT_EQ(rotations.size(), 11u);
        EXPECT_TRUE(exactly(describe(rotations[c.rotation]).c_str(), rotations[c.rotation].args[0],
                            c.drawnAngles[frame]));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, FirstFramesAfterAKey, ::testing::Values(
    MotionCase{"w_LeftThighSwings", 'w', leftHipRotation, {1, 2, 3}},
    MotionCase{"L_LeftArmRises", 'L', leftShoulderRotation, {0.3f, 0.6f}},
    MotionCase{"R_RightArmRises", 'R', rightShoulderRotation, {0.3f, 0.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the floor's vertex (x, 0, z) lands in eye space in the frame just recorded.
std::array<double, 3> floorVertexInEye(int index)
{
    const RecordedVertex& v = recordedVertices()[index];
    return {v.fx, v.fy, v.fz};
}

// Where the marker's base centre lands: the marker frame applied to the origin.
std::array<double, 3> markerBaseCentreInEye()
{
    return transformPoint(currentModelview(), 0, 0, 0);
}

void expectSamePoint(const std::array<double, 3>& a, const std::array<double, 3>& b, const char* what)
{
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(a[k], b[k], 1e-4) << what << ", coordinate " << k;
}

TEST_F(Frame, FloorIsDrawnInThePreviousFramesMarkerFrame)
{
    // First frame: the floor is drawn under the identity.
    display();
    for (int i = 0; i < 80; i++)
        EXPECT_TRUE(sameBits(recordedVertices()[i].fx, recordedVertices()[i].x)) << "floor vertex " << i;
    auto marker1 = markerBaseCentreInEye();

    // Steady view: the floor corner (0, 0, 0) sits on the marker's base centre.
    clearRecording();
    display();
    ASSERT_EQ(recordedVertices()[0].x, 0.0f);
    ASSERT_EQ(recordedVertices()[0].z, 0.0f);
    expectSamePoint(floorVertexInEye(0), marker1, "steady view");
    auto marker2 = markerBaseCentreInEye();

    // After a turn, the figure and marker move at once, the floor one frame later.
    viewTurn += 10;
    clearRecording();
    display();
    expectSamePoint(floorVertexInEye(0), marker2, "frame of the turn");
    auto marker3 = markerBaseCentreInEye();
    EXPECT_GT(std::fabs(marker3[0] - marker2[0]) + std::fabs(marker3[2] - marker2[2]), 0.1);
    clearRecording();
    display();
    expectSamePoint(floorVertexInEye(0), marker3, "frame after the turn");
}

TEST_F(Frame, FloorLiesInTheFiguresGroundPlaneAtAFifthOfItsSize)
{
    display();
    clearRecording();
    display();
    Matrix markerFrame = currentModelview();
    // The left foot's sole corner (1.02, 1.1, 0) of the figure frame, as drawn
    // this frame: first leg vertex block is the floor (80), then 66 + 66 tube
    // vertices, then the foot; its quad 1 vertex 3 is (xA, yI, 0).
    const RecordedVertex& sole = recordedVertices()[80 + 132 + 2];
    ASSERT_EQ(sole.z, 0.0f);
    // The floor point with x' = 0.2 x - 4.3 and y' = 0.2 z lands there too:
    // the floor is the figure's ground plane, shrunk by 5.
    auto floorPoint = transformPoint(markerFrame, (sole.x + 4.3) / 0.2, 0, sole.y / 0.2);
    expectSamePoint(floorPoint, {sole.fx, sole.fy, sole.fz}, "sole on the floor");
}

TEST_F(Frame, MarkerEmitsItsTetrahedronAndLeavesItsFrameInForce)
{
    record([] { drawMarker(); });
    const std::vector<std::string> expected = {
        "glTranslatef(-4.30000019, 0, 0)",
        "glScalef(0.200000003, 0.200000003, 0.200000003)",
        "glColor3f(1, 1, 0)",
        "glBegin(5)",
        "glVertex3f(-0.5, 0, 0.866025388)", "glVertex3f(-0.5, 0, -0.866025388)",
        "glVertex3f(1, 0, 0)", "glVertex3f(0, 1.41421354, 0)",
        "glVertex3f(-0.5, 0, 0.866025388)", "glVertex3f(-0.5, 0, -0.866025388)",
        "glEnd()",
    };
    ASSERT_EQ(recordedCalls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(describe(recordedCalls()[i]), expected[i]) << "call " << i;
    EXPECT_EQ(callsNamed("glTexCoord2f").size(), 0u);
    EXPECT_EQ(modelviewDepth(), 1);
    // Apex below the floor: the marker's +y is the figure's -z (down).
    auto apex = transformPoint(currentModelview(), 0, 1.4142135, 0);
    EXPECT_NEAR(apex[1], 0.2 * 1.4142135, 1e-6);
}

} // namespace
