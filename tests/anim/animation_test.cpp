// The walk and arm state machines driven as a user drives them: keys, then
// frames. Each scenario is a table of steps with the state and angles expected.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <cmath>
#include <string>
#include <vector>

#include "animation.h"
#include "dimensions.h"
#include "frame.h"
#include "keyboard.h"

namespace {

void resetMachines()
{
    walkState = armState = 0;
    leftLegAngle = rightLegAngle = leftArmAngle = rightArmAngle = 0;
}

void step(int frames)
{
    for (int i = 0; i < frames; i++) {
        updateWalk();
        updateArms();
    }
}

// One line of a scenario: press `key` (0 for none), then run `frames` steps,
// then expect the states and angles (NAN: don't care).
struct Line {
    char key;
    int frames;
    int walk, arm;
    float leftLeg, rightLeg, leftArm, rightArm;
};

const float any = NAN;

struct Scenario {
    const char* name;
    std::vector<Line> lines;
    std::vector<float> start = {0, 0, 0, 0};   // leftLeg, rightLeg, leftArm, rightArm
    int startWalk = 0, startArm = 0;
};

void expectAngle(const char* name, float actual, float expected)
{
    if (!std::isnan(expected)) {
        EXPECT_EQ(actual, expected) << name;
    }
}

class Machines : public ::testing::TestWithParam<Scenario> {};

TEST_P(Machines, FollowTheirSteps)
{
    const Scenario& s = GetParam();
    resetMachines();
    leftLegAngle = s.start[0];
    rightLegAngle = s.start[1];
    leftArmAngle = s.start[2];
    rightArmAngle = s.start[3];
    walkState = s.startWalk;
    armState = s.startArm;
    int frame = 0;
    for (size_t i = 0; i < s.lines.size(); i++) {
        const Line& line = s.lines[i];
        if (line.key)
            keyboard((unsigned char)line.key, 0, 0);
        step(line.frames);
        frame += line.frames;
        SCOPED_TRACE("line " + std::to_string(i + 1) + ", after frame " + std::to_string(frame));
        EXPECT_EQ(walkState, line.walk);
        EXPECT_EQ(armState, line.arm);
        expectAngle("leftLegAngle", leftLegAngle, line.leftLeg);
        expectAngle("rightLegAngle", rightLegAngle, line.rightLeg);
        expectAngle("leftArmAngle", leftArmAngle, line.leftArm);
        expectAngle("rightArmAngle", rightArmAngle, line.rightArm);
    }
}

// With walkStep 1 a swing takes 60 frames each way; the arm's 0.3 (a float a
// little above 0.3) reaches the top on step 600 and needs 601 to come down.
INSTANTIATE_TEST_SUITE_P(Table, Machines, ::testing::Values(
    Scenario{"WalkCycleIs240Frames", {
        {'w', 0, 1, 0, 0, 0, any, any},
        {0, 59, 1, 0, 59, 0, any, any},
        {0, 1, 2, 0, 60, 0, any, any},
        {0, 60, 3, 0, 0, 0, any, any},
        {0, 60, 4, 0, 0, 60, any, any},
        {0, 60, 1, 0, 0, 0, any, any},      // frame 240: the left leg starts again
        {0, 1, 1, 0, 1, 0, any, any}}},
    Scenario{"StoppingWithTheLeftLegOutSettlesInThatLegsSteps", {
        {'w', 30, 1, 0, 30, 0, any, any},
        {'w', 29, -1, 0, 1, 0, any, any},
        {0, 1, 0, 0, 0, 0, any, any}}},     // at rest in the step the last leg reaches 0
    Scenario{"StoppingBetweenSwingsRestsAtOnce", {
        {'w', 0, -1, 0, 0, 0, any, any},
        {0, 1, 0, 0, 0, 0, any, any}},
        {0, 0, 0, 0}, 3},                   // state 3 with both legs at 0
    Scenario{"WDuringSettlingKeepsSettlingThenRestartsWithTheLeftLeg", {
        {0, 10, -1, 0, 0, 40, any, any},
        {'w', 1, -1, 0, 0, 39, any, any},
        {0, 39, 0, 0, 0, 0, any, any},
        {'w', 1, 1, 0, 1, 0, any, any}},
        {0, 50, 0, 0}, -1},
    Scenario{"ArmRisesFor600StepsAndComesDownIn601", {
        {'L', 599, 0, 1, any, any, 179.701065f, 0},
        {0, 1, 0, 2, any, any, 180.001068f, 0},   // just above 180, not clamped to it
        {0, 600, 0, 2, any, any, any, 0},
        {0, 1, 0, 1, any, any, 0, 0},       // the last step goes below 0 and is replaced by 0
        {0, 1, 0, 1, any, any, 0.3f, 0}}},
    Scenario{"OtherArmsKeyStopsTheWavingArmFirst", {
        {'L', 10, 0, 1, any, any, any, 0},
        {'R', 0, 0, -1, any, any, any, 0},
        {'R', 0, 0, -1, any, any, any, 0},  // a second press before the frame changes nothing
        {0, 1, 0, 0, any, any, any, 0},
        {'R', 5, 0, 3, any, any, any, any}}},
    Scenario{"ArmStoppedAtTheTopStaysThere", {
        {'L', 10, 0, 0, any, any, 180.001068f, 0}},
        {0, 0, 180.001068f, 0}, 0, 2},
    Scenario{"StoppedArmStaysRaisedAndRisesFurtherWhenRestarted", {
        {'R', 100, 0, 3, any, any, 0, 29.9999714f},
        {'R', 0, 0, -1, any, any, 0, 29.9999714f},   // the key only asks; the next step rests
        {0, 1, 0, 0, any, any, 0, 29.9999714f},
        {0, 50, 0, 0, any, any, 0, 29.9999714f},
        {'R', 1, 0, 3, any, any, 0, 30.2999706f}}},  // up from where it stood, not down
    Scenario{"WalkingAndWavingRunTogether", {
        {'w', 0, 1, 0, 0, 0, 0, 0},
        {'L', 20, 1, 1, 20, 0, any, 0}}},
    Scenario{"IgnoredKeysChangeNothing", {
        {'l', 1, 0, 0, 0, 0, 0, 0},
        {'r', 1, 0, 0, 0, 0, 0, 0},
        {'W', 1, 0, 0, 0, 0, 0, 0},
        {'P', 1, 0, 0, 0, 0, 0, 0},
        {' ', 1, 0, 0, 0, 0, 0, 0}}},
    Scenario{"UnknownStatesDoNothing", {
        {0, 3, 7, -5, 12, 0, 0, 0}},
        {12, 0, 0, 0}, 7, -5}),
    [](const auto& info) { return std::string(info.param.name); });

class ViewKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewTilt = 30;
        viewTurn = 0;
        polygonMode = GL_FILL;
        resetMachines();
    }
};

TEST_F(ViewKeys, ArrowsTiltAndTurnByTen)
{
    struct Press { int key; float tilt, turn; };
    const Press presses[] = {
        {GLUT_KEY_UP, 40, 0}, {GLUT_KEY_UP, 50, 0}, {GLUT_KEY_DOWN, 40, 0},
        {GLUT_KEY_LEFT, 40, -10}, {GLUT_KEY_RIGHT, 40, 0}, {GLUT_KEY_RIGHT, 40, 10},
        {GLUT_KEY_F1, 40, 10}, {GLUT_KEY_HOME, 40, 10},   // not ours
    };
    for (const Press& p : presses) {
        specialKey(p.key, 123, 456);
        EXPECT_EQ(viewTilt, p.tilt) << "key " << p.key;
        EXPECT_EQ(viewTurn, p.turn) << "key " << p.key;
    }
}

TEST_F(ViewKeys, AnglesAreNeitherWrappedNorClamped)
{
    for (int i = 0; i < 36; i++)
        specialKey(GLUT_KEY_LEFT, 0, 0);
    EXPECT_EQ(viewTurn, -360.0f);
    for (int i = 0; i < 40; i++)
        specialKey(GLUT_KEY_DOWN, 0, 0);
    EXPECT_EQ(viewTilt, -370.0f);
}

TEST_F(ViewKeys, PTogglesWireframeAndCharacterKeysLeaveTheViewAlone)
{
    keyboard('p', 0, 0);
    EXPECT_EQ(polygonMode, (GLenum)GL_LINE);
    keyboard('P', 0, 0);
    EXPECT_EQ(polygonMode, (GLenum)GL_LINE);
    keyboard('p', 0, 0);
    EXPECT_EQ(polygonMode, (GLenum)GL_FILL);
    // anything not GL_LINE toggles to GL_LINE
    polygonMode = GL_POINT;
    togglePolygonMode();
    EXPECT_EQ(polygonMode, (GLenum)GL_LINE);
    EXPECT_EQ(viewTilt, 30.0f);
    EXPECT_EQ(viewTurn, 0.0f);
}

TEST(Escape, EndsTheProcessWithStatusOne)
{
    EXPECT_EXIT(keyboard(27, 0, 0), ::testing::ExitedWithCode(1), "");
}

} // namespace
