// The drawing operations of the figure and the scene around it. Each draws
// in the current modelview matrix under the current texture and colour
// state, and leaves the matrix stack as it found it unless noted.
#pragma once

enum class Side { left, right };
enum class HeadSide { front, back };

// body.cpp: legs, trunk, shoulder joints and arms, neck and head, in that order
void drawFigure();

// legs.cpp: thigh, shin and foot, swung by leftLegAngle / rightLegAngle
void drawLeg(Side side);
void drawFoot(Side side);

// torso.cpp: the chest with its shoulder and collar cap, and the hips
void drawTorso();
void drawHips();
void drawSideStrip(Side side, float zLow, float zHigh, float tLow, float tHigh);

// arms.cpp: shoulder joints, arms and hands, raised by leftArmAngle / rightArmAngle
void drawShoulderJoint(Side side);
void drawArm(Side side);

// head.cpp
void drawNeck();
void drawHead();
void drawHeadHalf(HeadSide side, double sBase, double sAmp);

// floor.cpp: drawn in whatever matrix the previous frame left (the marker frame)
void drawFloor();

// marker.cpp: leaves its translation and scale in force on purpose
void drawMarker();
